#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

/// One bad value for a settings document: the JSON pointer it goes to, the value put there (`Removed()`
/// takes the field out instead) and the field name the refusal must name.
struct SettingsMutation {
    std::string pointer;
    nlohmann::json value;
    std::string field;

    /// The value that removes the field at `pointer`.
    static nlohmann::json Removed() { return nlohmann::json(nlohmann::json::value_t::discarded); }
};

/// A copy of `document` with `value` put at the JSON pointer `pointer`, or the field there removed when
/// `value` is `SettingsMutation::Removed()`.
inline nlohmann::json Mutated(const nlohmann::json& document, const std::string& pointer,
                              const nlohmann::json& value) {
    nlohmann::json changed = document;
    const nlohmann::json::json_pointer at(pointer);
    if (value.is_discarded()) {
        changed.at(at.parent_pointer()).erase(at.back());
    } else {
        changed[at] = value;
    }
    return changed;
}

/// For every mutation, changes a copy of `good` and expects `parse(document, errors)` to refuse it
/// (return something false) with exactly one error line that names `file` and the mutation's field.
/// `good` itself must parse without an error.
template <typename Parse>
void ExpectEachMutationRefused(const nlohmann::json& good, const std::string& file,
                               const std::vector<SettingsMutation>& mutations, Parse parse) {
    {
        std::vector<std::string> errors;
        EXPECT_TRUE(parse(good, errors)) << (errors.empty() ? "" : errors.front());
        EXPECT_TRUE(errors.empty());
    }
    for (const SettingsMutation& m : mutations) {
        SCOPED_TRACE(m.pointer);
        const nlohmann::json document = Mutated(good, m.pointer, m.value);
        std::vector<std::string> errors;
        EXPECT_FALSE(parse(document, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(m.field), std::string::npos) << errors[0];
    }
}

}
