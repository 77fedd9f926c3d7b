#include "common/HumanType.h"

#include <array>

namespace {

constexpr std::array<std::string_view, HUMAN_TYPE_COUNT> NAMES = {
    "None",   "Human",      "Woman",     "Santa", "Pirat",    "Businessman", "Zombie",       "Farmer",
    "Police", "Rick",       "Alien",     "Barsa", "Chelse",   "Naruto",      "Thief",        "Unicorn",
    "Panda",  "WomanBarsa", "WomanReal", "Ono",   "IroneMan", "WomanNinja",  "WomanReferee", "WomanPink"};

}

std::string_view HumanTypeName(HumanType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= HUMAN_TYPE_COUNT) {
        return {};
    }
    return NAMES[static_cast<std::size_t>(index)];
}

std::optional<HumanType> HumanTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<HumanType>(i);
        }
    }
    return std::nullopt;
}
