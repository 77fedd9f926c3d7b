#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

/// What the program was asked to do on its command line.
struct Options {
    /// No window, even where a display exists.
    bool headless = false;
    /// Frames to run before exiting; none: until asked to stop.
    std::optional<int> frames;
    /// Seed of the engine's random generator; none: a fresh one.
    std::optional<std::uint64_t> seed;
    /// Folder of the store instead of the user's data folder.
    std::string saveDir;
    /// Content folder (resources/, tuning/) instead of the build's; empty: `$SWERVE_CONTENT` or the build's.
    std::string contentDir;
    /// Settings file instead of the user's config folder's.
    std::string settingsFile;
    /// Where the drawing layer writes the last frame as a PNG.
    std::string screenshotPath;
    /// Prints the frame times and start-up marks at the end of the run.
    bool fpsReport = false;
    /// Lists the scheduled notifications.
    bool listNotifications = false;
    /// Checks every template and data file of the content folder, prints each problem and exits
    /// (status 1 on any).
    bool checkContent = false;
    /// Folder to write every sound effect and music loop to as WAV files, then exit; empty: none.
    std::string writeSoundsDir;
    /// Runs the engine sandbox (objects made, moved and replaced by the engine's parts) instead of
    /// the game.
    bool sandbox = false;
    /// Levels the bot plays before the program ends; none: no bot, a player plays.
    std::optional<int> autoplayLevels;
    /// The bot's skill: "exact", "good", "average" or "poor" (checked when parsed).
    std::string skill = "exact";
    /// With `autoplayLevels`: "decline" (default) or "take", whether the bot takes the game's offers
    /// (checked when parsed).
    std::string offers = "decline";
    /// With `autoplayLevels`: where the difficulty report of the run is written as HTML.
    std::string reportPath;
    /// Level to start at, as shown to the player (from 1): stored as the level number before the
    /// game starts; none: the stored one.
    std::optional<int> startLevel;
    /// Stores the privacy consent as given before the game starts, so its popup does not open.
    bool consentGiven = false;
    /// Prints the usage and exits.
    bool help = false;
    /// `--set KEY=VALUE` settings, in order.
    std::vector<std::pair<std::string, std::string>> settingValues;
};

/// Parses the program's flags. Every flag taking a value accepts `--flag VALUE` and `--flag=VALUE`;
/// a later flag replaces an earlier one (`--set` adds).
class CommandLine {
public:
    /// The options, or the reason the arguments were refused.
    struct Result {
        /// The parsed options (partly filled when refused).
        Options options;
        /// Why the arguments were refused; empty when they were accepted.
        std::string error;
        /// True when the arguments were accepted.
        bool Ok() const { return error.empty(); }
    };

    /// Parses `args` (without the program name).
    static Result Parse(const std::vector<std::string>& args);
    /// Parses `argv[1..argc)`.
    static Result Parse(int argc, const char* const* argv);
    /// The usage text, ending with a newline.
    static std::string Usage();
};

}
