#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The user's folders the program writes to, after the XDG base-directory rules: data
/// (`$XDG_DATA_HOME` or `~/.local/share`, then `/swerve`: the store), state (`$XDG_STATE_HOME` or
/// `~/.local/state`, then `/swerve`: the log), config (`$XDG_CONFIG_HOME` or `~/.config`, then
/// `/swerve`: the settings file) and cache (`$XDG_CACHE_HOME` or `~/.cache`, then `/swerve`: what
/// can be made again, such as compiled shaders). Each can be overridden (tests, `--save-dir`). The content
/// folder (resources/, tuning/) is read-only: `--content-dir`, else the `SWERVE_CONTENT` environment
/// variable, else an installed program's `../share/swerve/content` beside its executable, else the
/// folder the build was made from. Main thread only.
class Paths {
public:
    /// Folder of saved data.
    static std::string DataFolder();
    /// Folder of state that is not data (the log file).
    static std::string StateFolder();
    /// Folder of the user's configuration (the settings file).
    static std::string ConfigFolder();
    /// Folder of files that only save work and may be deleted at any time.
    static std::string CacheFolder();
    /// `<state folder>/swerve.log`.
    static std::string LogFile();
    /// The one folder every content file is found in: the override, else `$SWERVE_CONTENT` when set,
    /// else the installed content beside the running program, else the build's content folder.
    static std::string ContentFolder();
    /// `<folder of executable>/../share/swerve/content` when that folder exists (an installed
    /// program's layout), else empty.
    static std::string InstalledContentFolder(const std::string& executable);
    /// `<content folder>/<relative>` ("tuning/physics.json").
    static std::string ContentFile(std::string_view relative);

    /// Replaces a folder by `path`; an empty path goes back to the environment's.
    static void SetDataFolder(std::string path) { dataOverride = std::move(path); }
    static void SetStateFolder(std::string path) { stateOverride = std::move(path); }
    static void SetConfigFolder(std::string path) { configOverride = std::move(path); }
    static void SetCacheFolder(std::string path) { cacheOverride = std::move(path); }
    static void SetContentFolder(std::string path) { contentOverride = std::move(path); }

private:
    static inline std::string dataOverride;
    static inline std::string stateOverride;
    static inline std::string configOverride;
    static inline std::string cacheOverride;
    static inline std::string contentOverride;
};

}
