/*
 * Reads a number into a local copy, checks its bound and only then writes it out, so a failed or
 * refused read leaves the caller's value untouched.
 */
#include "characters/FieldChecks.h"

#include "engine/core/FieldReader.h"

#include <string>

bool FieldChecks::ReadNonNegative(engine::FieldReader& reader, std::string_view name, float& out) {
    float value = out;
    if (!reader.Read(name, value)) {
        return false;
    }
    if (value < 0.0f) {
        reader.Reject(name, "must not be negative, got " + std::to_string(value));
        return false;
    }
    out = value;
    return true;
}

bool FieldChecks::ReadAtLeast(engine::FieldReader& reader, std::string_view name, int minimum, int& out) {
    int value = out;
    if (!reader.Read(name, value)) {
        return false;
    }
    // The minimum itself passes: with 1, a 1 is kept and a 0 refused.
    if (value < minimum) {
        reader.Reject(name, "must be at least " + std::to_string(minimum) + ", got " + std::to_string(value));
        return false;
    }
    out = value;
    return true;
}
