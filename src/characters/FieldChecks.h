#pragma once

#include <string_view>

namespace engine {
class FieldReader;
}

/// Reads of template fields that carry a rule of their own, shared by the obstacle and stage types.
class FieldChecks {
public:
    /// Reads a float that must not be negative (a duration, a delay, a distance); a negative value is
    /// refused at load with the field's name and value, and `out` keeps its default.
    static bool ReadNonNegative(engine::FieldReader& reader, std::string_view name, float& out);
    /// Reads a whole number that must be at least `minimum`, refused like `ReadNonNegative`.
    static bool ReadAtLeast(engine::FieldReader& reader, std::string_view name, int minimum, int& out);
};
