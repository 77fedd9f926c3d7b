#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace app {

/// The content tool behind `swerve --check-content`: loads every template (resources/**/*.prefab)
/// and every data file (tuning/*.json) of a content folder and holds the generator configuration to
/// everything the generator relies on: the loader's own checks, every path naming an existing
/// template whose root carries a `Stage` of the theme of its group (and, in the complexity lists, of
/// that complexity; a `BonusStage` in the bonus lists), every fixed level's paths holding stages, and
/// the stand paths naming templates. Needs a running engine with a `Resources` system, main thread.
class ContentCheck {
public:
    /// Every breach found under `contentRoot`, one line each naming the file and the field (or the
    /// template); empty when the content is sound.
    static std::vector<std::string> Run(const std::string& contentRoot);
    /// Runs the check, prints each breach and a closing summary to `out`, and answers the exit
    /// status: 0 when sound, 1 on any breach.
    static int Main(const std::string& contentRoot, std::FILE* out);
};

}
