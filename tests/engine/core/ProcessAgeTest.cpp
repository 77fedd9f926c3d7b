#include "engine/core/ProcessAge.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessAge, CountsFromBeforeMainAndGrows) {
    engine::ProcessAge::MarkMainStart();
    const double first = engine::ProcessAge::Seconds();
    const double second = engine::ProcessAge::Seconds();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(second, first);
    // The test program started well under an hour ago; a wrong field of /proc would be far off.
    EXPECT_LT(first, 3600.0);
}

}
