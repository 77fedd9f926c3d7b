/*
 * Translates characters to names and back through one table. A name's position is its enumerator's
 * integer value, "Santa" at 3 for example, so the table and the enumeration must keep the same
 * order.
 */
#include "common/HumanType.h"

#include "engine/core/EnumNameList.h"

namespace {

constexpr engine::EnumNameList<HumanType, HUMAN_TYPE_COUNT> NAMES{
    {{"None",   "Human",      "Woman",     "Santa", "Pirat",    "Businessman", "Zombie",       "Farmer",
      "Police", "Rick",       "Alien",     "Barsa", "Chelse",   "Naruto",      "Thief",        "Unicorn",
      "Panda",  "WomanBarsa", "WomanReal", "Ono",   "IroneMan", "WomanNinja",  "WomanReferee", "WomanPink"}}};

}

std::string_view HumanTypeName(HumanType type) {
    return NAMES.Name(type);
}

std::optional<HumanType> HumanTypeFromName(std::string_view name) {
    return NAMES.Find(name);
}
