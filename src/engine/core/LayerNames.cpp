/*
 * Keeps one process-wide table of layer names, looked up by index or by text. Access goes through
 * Table, which fills in the built-in names on first use.
 */
#include "engine/core/LayerNames.h"

#include "engine/core/Log.h"

namespace engine {

std::array<std::string, LayerNames::COUNT>& LayerNames::Table() {
    static std::array<std::string, COUNT> table = [] {
        std::array<std::string, COUNT> names;
        names[DEFAULT] = "Default";
        names[IGNORE_RAYCAST] = "Ignore Raycast";
        names[UI] = "UI";
        return names;
    }();
    return table;
}

int LayerNames::IndexOf(std::string_view name) {
    const auto& table = Table();
    for (int i = 0; i < COUNT; ++i) {
        // Unnamed layers are skipped, so an empty name gives -1. If two layers share a name, the
        // lower index wins.
        if (!table[i].empty() && table[i] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerNames::NameOf(int index) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return index < 0 || index >= COUNT ? none : Table()[index];
}

bool LayerNames::SetName(int index, std::string name) {
    if (index < 0 || index >= COUNT || name.empty()) {
        Log::Error("LayerNames::SetName({}, \"{}\"): the index must be 0..31 and the name not empty", index,
                   name);
        return false;
    }
    Table()[index] = std::move(name);
    return true;
}

// Clears the strings in place, so references handed out by NameOf stay valid but show the new
// text.
void LayerNames::Reset() {
    auto& table = Table();
    for (auto& n : table) {
        n.clear();
    }
    table[DEFAULT] = "Default";
    table[IGNORE_RAYCAST] = "Ignore Raycast";
    table[UI] = "UI";
}

}
