/*
 * Checks that a fixed list of names converts enum values to text and back, also at compile time.
 */
#include "engine/core/EnumNameList.h"

#include <gtest/gtest.h>

namespace {

enum class Colour { Red = 0, Green = 1, Blue = 2 };

// A name's position is its enum value, so the names must follow the enumerators' order, starting
// at 0 without gaps.
constexpr engine::EnumNameList<Colour, 3> NAMES{{{"Red", "Green", "Blue"}}};

TEST(EnumNameListTest, NamesAndValuesConvertBothWaysAndStrangersAreRefused) {
    for (Colour c : {Colour::Red, Colour::Green, Colour::Blue}) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(NAMES.Find(NAMES.Name(c)), c);
    }
    EXPECT_EQ(NAMES.Name(Colour::Blue), "Blue");
    EXPECT_EQ(NAMES.Name(static_cast<Colour>(3)), "") << "one past the end";
    EXPECT_EQ(NAMES.Name(static_cast<Colour>(-1)), "");
    EXPECT_EQ(NAMES.Find("green"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(NAMES.Find(""), std::nullopt);
    static_assert(NAMES.Find("Green") == Colour::Green, "usable at compile time");
}

}
