/*
 * Walks the content folder for stage prefabs and returns the resource paths that BotWorld loads,
 * sorted by name.
 */
#include "game/bot/BotWorld.h"

#include <algorithm>
#include <filesystem>

namespace bot_test {

std::vector<std::string> ShippedStageTemplates() {
    const std::filesystem::path resources = std::filesystem::path(SWERVE_CONTENT_DIR) / "resources";
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources / "Stages")) {
        if (entry.is_regular_file() && entry.path().extension() == ".prefab") {
            std::filesystem::path relative = std::filesystem::relative(entry.path(), resources);
            // Resource paths carry no extension, as in "Stages/Field/Field_Example".
            relative.replace_extension();
            out.push_back(relative.generic_string());
        }
    }
    // Directory iteration has no guaranteed order, so sorting fixes it.
    std::sort(out.begin(), out.end());
    return out;
}

}
