/*
 * Turns a folder of JSON files into playable clips in two stages: `ReadFolder` parses the
 * definitions, then `Synthesize` renders each one. `Load` runs both and logs the collected
 * problems in between.
 */
#include "services/SoundBank.h"

#include "engine/core/DataReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::map<std::string, SoundDefinition> SoundBank::ReadFolder(const std::string& folder,
                                                             std::vector<std::string>& errors) {
    std::map<std::string, SoundDefinition> definitions;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With `ec` passed, a folder that cannot be opened gives an empty range instead of throwing,
    // and the check after the loop reports it.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.path().extension() == ".json") {
            files.push_back(item.path());
        }
    }
    if (ec) {
        errors.push_back(folder + ": cannot list the sounds (" + ec.message() + ")");
        return definitions;
    }
    // Directory order is unspecified; sorting keeps the order of error lines the same between
    // runs.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        engine::DataReader reader(path.string(), errors);
        if (std::optional<nlohmann::json> root = reader.ReadFile()) {
            if (std::optional<SoundDefinition> definition =
                    SoundDefinition::Parse(*root, path.string(), errors)) {
                definitions.emplace(path.stem().string(), std::move(*definition));
            }
        }
    }
    return definitions;
}

SoundBank SoundBank::Synthesize(const std::map<std::string, SoundDefinition>& definitions) {
    SoundBank bank;
    for (const auto& [name, definition] : definitions) {
        // The map key is also handed on as the clip's name.
        bank.entries.emplace(name, Entry{definition, definition.Synthesize(name)});
    }
    return bank;
}

SoundBank SoundBank::Load(const std::string& folder) {
    std::vector<std::string> errors;
    std::map<std::string, SoundDefinition> definitions = ReadFolder(folder, errors);
    engine::DataReader::LogErrors(errors);
    return Synthesize(definitions);
}

// The pointer leads into the bank's own map, so it must not outlive the bank.
const SoundBank::Entry* SoundBank::Find(const std::string& name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}
