#pragma once

#include <optional>
#include <string_view>

/// Which character a skin is; one skin per type but `None`. Stored and compared as its integer value.
enum class HumanType {
    None = 0,
    Human = 1,
    Woman = 2,
    Santa = 3,
    Pirat = 4,
    Businessman = 5,
    Zombie = 6,
    Farmer = 7,
    Police = 8,
    Rick = 9,
    Alien = 10,
    Barsa = 11,
    Chelse = 12,
    Naruto = 13,
    Thief = 14,
    Unicorn = 15,
    Panda = 16,
    WomanBarsa = 17,
    WomanReal = 18,
    Ono = 19,
    IroneMan = 20,
    WomanNinja = 21,
    WomanReferee = 22,
    WomanPink = 23
};

/// Number of `HumanType` values, `None` included.
inline constexpr int HUMAN_TYPE_COUNT = 24;

/// The enumerator's name ("Santa"); "" for a value outside the enumeration.
std::string_view HumanTypeName(HumanType type);
/// The type named exactly `name` (case-sensitive), or none.
std::optional<HumanType> HumanTypeFromName(std::string_view name);
