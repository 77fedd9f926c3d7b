/*
 * Turns the program's arguments into an options structure, or into an error message for the first
 * argument that is wrong. Each argument is split into a flag and an optional inline value, then
 * matched against a chain of names; two local helpers fetch a value or refuse one, and both report
 * failure through the shared result. Rules that tie two options together are checked after the
 * loop, so the order of options does not matter. The help text is kept by hand next to the parser,
 * and a new option has to be added to both.
 */
#include "app/CommandLine.h"

#include "app/AutoplayOffers.h"
#include "bot/BotSkill.h"

#include <charconv>
#include <limits>

namespace app {
namespace {

// Accepts the text only if all of it is one number that fits `T`. "12x" stops at the x, so `ptr`
// is short of `end`; "3000000000" is out of range for a 32-bit int; a leading space or plus sign
// is refused as well.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because the first entry is the program's name by convention.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return Parse(args);
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result result;
    Options& o = result.options;
    // `value` may move `i` forward past an argument it used up. The loop ends at the first error,
    // so a later mistake cannot overwrite the message.
    for (std::size_t i = 0; i < args.size() && result.Ok(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits: "--set=a=b" gives the flag "--set" and the value
        // "a=b". Arguments without two leading dashes are left whole, so "-h=1" ends up as
        // unknown.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                // An inline value is taken as it stands, so this is the way to pass one that
                // begins with two dashes; the separate form below takes that for the next option.
                out = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // A single dash is let through, so "--frames -5" reaches the number check and gets
                // its message about the range.
                out = args[++i];
            } else {
                result.error = flag + " needs a value";
                return false;
            }
            // Catches both "--save-dir=" and an empty argument after the flag, so an accepted
            // value has at least one character.
            if (out.empty()) {
                result.error = flag + " needs a value";
                return false;
            }
            return true;
        };
        // Returns what the switch is set to: true when it stands alone. Even "--headless=false" is
        // an error, so a switch cannot be turned off this way.
        auto noValue = [&]() {
            if (inlineValue) {
                result.error = flag + " takes no value";
            }
            return !inlineValue;
        };
        std::string text;
        if (flag == "--headless") {
            o.headless = noValue();
        } else if (flag == "--help" || flag == "-h") {
            o.help = noValue();
        } else if (flag == "--fps-report") {
            o.fpsReport = noValue();
        } else if (flag == "--list-notifications") {
            o.listNotifications = noValue();
        } else if (flag == "--check-content") {
            o.checkContent = noValue();
        } else if (flag == "--sandbox") {
            o.sandbox = noValue();
        } else if (flag == "--frames") {
            int frames = 0;
            if (value(text)) {
                // Zero frames is a valid request here, while `--autoplay` and `--level` start from
                // 1.
                if (ParseNumber(text, frames) && frames >= 0) {
                    o.frames = frames;
                } else {
                    result.error = "--frames wants a whole number of frames from 0, not \"" + text + "\"";
                }
            }
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (value(text)) {
                // The unsigned type does the range check: a minus sign does not parse, and a
                // number above the 64-bit maximum is reported as out of range.
                if (ParseNumber(text, seed)) {
                    o.seed = seed;
                } else {
                    result.error = "--seed wants a whole number from 0 to " +
                                   std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" +
                                   text + "\"";
                }
            }
        } else if (flag == "--autoplay") {
            int levels = 0;
            if (value(text)) {
                if (ParseNumber(text, levels) && levels >= 1) {
                    o.autoplayLevels = levels;
                } else {
                    result.error = "--autoplay wants a whole number of levels from 1, not \"" + text + "\"";
                }
            }
        } else if (flag == "--level") {
            int level = 0;
            if (value(text)) {
                if (ParseNumber(text, level) && level >= 1) {
                    o.startLevel = level;
                } else {
                    result.error = "--level wants a whole level number from 1, not \"" + text + "\"";
                }
            }
        } else if (flag == "--consent") {
            o.consentGiven = noValue();
        } else if (flag == "--skill") {
            if (value(text)) {
                // The parse serves only as a check; the option keeps the text. The names in the
                // message are written out by hand and have to follow what the parser accepts.
                if (ParseBotSkill(text)) {
                    o.skill = text;
                } else {
                    result.error = "--skill wants exact, good, average or poor, not \"" + text + "\"";
                }
            }
        } else if (flag == "--offers") {
            if (value(text)) {
                if (ParseOfferPolicy(text)) {
                    o.offers = text;
                } else {
                    result.error = "--offers wants take or decline, not \"" + text + "\"";
                }
            }
        } else if (flag == "--report") {
            // The returned bool can be ignored for the plain text options: a failure has already
            // set the error, which ends the loop. When one is given twice, the later value
            // replaces the earlier.
            value(o.reportPath);
        } else if (flag == "--save-dir") {
            value(o.saveDir);
        } else if (flag == "--content-dir") {
            value(o.contentDir);
        } else if (flag == "--settings") {
            value(o.settingsFile);
        } else if (flag == "--write-sounds") {
            value(o.writeSoundsDir);
        } else if (flag == "--screenshot") {
            value(o.screenshotPath);
        } else if (flag == "--set") {
            if (value(text)) {
                auto eq = text.find('=');
                // A key is required but its value may be empty: "volume=" is stored with an empty
                // value, "=1" is refused.
                if (eq == std::string::npos || eq == 0) {
                    result.error = "--set wants KEY=VALUE, not \"" + text + "\"";
                } else {
                    // Pairs add up in the order given, and a repeated key is kept as a second
                    // entry.
                    o.settingValues.emplace_back(text.substr(0, eq), text.substr(eq + 1));
                }
            }
        } else {
            // Quotes the whole argument, since `flag` has lost anything after the equals sign.
            result.error = "unknown argument \"" + args[i] + "\"";
        }
    }
    if (result.Ok() && !o.reportPath.empty() && !o.autoplayLevels) {
        result.error = "--report needs --autoplay";
    }
    // Looks at the value and not at whether the flag was given, so "--offers decline" passes
    // without `--autoplay`, while "--offers take" does not.
    if (result.Ok() && o.offers != "decline" && !o.autoplayLevels) {
        result.error = "--offers needs --autoplay";
    }
    return result;
}

std::string CommandLine::Usage() {
    return "usage: swerve [options]\n"
           "  --headless            run without a window, even where a display exists\n"
           "  --frames N            run N frames, then exit\n"
           "  --seed N              seed the random generator so the run can be repeated\n"
           "  --save-dir DIR        keep the saved data in DIR instead of the user's data folder\n"
           "  --content-dir DIR     read the game's content from DIR (also $SWERVE_CONTENT)\n"
           "  --settings FILE       read the settings from FILE instead of the user's config folder\n"
           "  --set KEY=VALUE       set one setting (after the settings file)\n"
           "  --screenshot PATH     write the last frame to PATH as a PNG\n"
           "  --autoplay N          let the bot play N levels, then exit (headless unless a display\n"
           "                        is there and --headless is not given)\n"
           "  --skill S             the bot's skill: exact (default), good, average or poor\n"
           "  --offers take|decline with --autoplay: take every offer (videos, chests, the gift, skins,\n"
           "                        shop visits) or none (default); either way the run ends with the\n"
           "                        economy's ledger and fails when the saved data does not match it\n"
           "  --report FILE.html    with --autoplay: write a difficulty report of the run to FILE.html\n"
           "  --level N             start at level N (as shown to the player; stored before the game "
           "starts)\n"
           "  --consent             store the privacy consent as given, so its popup does not open\n"
           "  --fps-report          print frame times (logic, drawing, presentation) and start-up at the "
           "end\n"
           "  --list-notifications  list the scheduled notifications\n"
           "  --check-content       check every template and data file of the content, then exit\n"
           "  --write-sounds DIR    write every sound the game makes to DIR as WAV files, then exit\n"
           "  --sandbox             run the engine sandbox instead of the game\n"
           "  --help                show this text\n";
}

}
