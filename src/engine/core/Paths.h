#pragma once

#include <string>

namespace engine {

/// The user's folders the program writes to, after the XDG base-directory rules: data
/// (`$XDG_DATA_HOME` or `~/.local/share`, then `/swerve`: the store), state (`$XDG_STATE_HOME` or
/// `~/.local/state`, then `/swerve`: the log) and config (`$XDG_CONFIG_HOME` or `~/.config`, then
/// `/swerve`: the settings file). Each can be overridden (tests, `--save-dir`). Main thread only.
class Paths {
public:
    /// Folder of saved data.
    static std::string DataFolder();
    /// Folder of state that is not data (the log file).
    static std::string StateFolder();
    /// Folder of the user's configuration (the settings file).
    static std::string ConfigFolder();
    /// `<state folder>/swerve.log`.
    static std::string LogFile();

    /// Replaces a folder by `path`; an empty path goes back to the environment's.
    static void SetDataFolder(std::string path) { dataOverride = std::move(path); }
    static void SetStateFolder(std::string path) { stateOverride = std::move(path); }
    static void SetConfigFolder(std::string path) { configOverride = std::move(path); }

private:
    static inline std::string dataOverride;
    static inline std::string stateOverride;
    static inline std::string configOverride;
};

}
