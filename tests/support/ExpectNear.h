#pragma once

#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <source_location>
#include <sstream>

namespace test_support {

/// Expects every component of `actual` (a 2-, 3- or 4-component vector) within `tolerance` of
/// `expected`; a failure is reported at the caller's line with both vectors.
template <glm::length_t L, glm::qualifier Q>
void ExpectNear(const glm::vec<L, float, Q>& actual, const glm::vec<L, float, Q>& expected,
                float tolerance = 1e-4f, std::source_location where = std::source_location::current()) {
    bool near = true;
    std::ostringstream text;
    text << "(";
    for (glm::length_t i = 0; i < L; ++i) {
        // Written so that a NaN component fails too.
        near = near && std::abs(actual[i] - expected[i]) <= tolerance;
        text << (i ? ", " : "") << actual[i];
    }
    text << ") is not within " << tolerance << " of (";
    for (glm::length_t i = 0; i < L; ++i) {
        text << (i ? ", " : "") << expected[i];
    }
    if (!near) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << text.str() << ")";
    }
}

}
