#pragma once

#include "platform/AudioClip.h"
#include "services/SoundDefinition.h"

#include <map>
#include <string>
#include <vector>

/// The game's sounds, made once at start-up: every file of content/sounds/ read and synthesized into
/// a clip named after the file (content/sounds/kick.json is "kick"). A file with any problem is
/// refused as a whole, with one error line per problem naming the file and field, and the others
/// still load.
class SoundBank {
public:
    /// One sound: its definition and the clip made from it.
    struct Entry {
        SoundDefinition definition;
        platform::AudioClip clip;
    };

    /// Reads and synthesizes every .json file of `folder`, in name order; problems are logged.
    static SoundBank Load(const std::string& folder = SoundDefinition::DefaultFolder());
    /// Reads every .json file of `folder` without synthesizing; problems go to `errors`.
    static std::map<std::string, SoundDefinition> ReadFolder(const std::string& folder,
                                                             std::vector<std::string>& errors);
    /// Synthesizes `definitions` into a bank.
    static SoundBank Synthesize(const std::map<std::string, SoundDefinition>& definitions);

    /// The sound named `name`, or nullptr.
    const Entry* Find(const std::string& name) const;
    /// Every sound, by name.
    const std::map<std::string, Entry>& Entries() const { return entries; }

private:
    std::map<std::string, Entry> entries;
};
