#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace Integration {

/// One parameter of an analytics event: a key with a number or a text. Counts are passed as numbers.
class CustomParameter {
public:
    /// A parameter's value: the number when there is one, else the text.
    using ValueType = std::variant<double, std::string>;

    /// A text parameter.
    CustomParameter(std::string parameterKey, std::string value)
        : key(std::move(parameterKey)), stringValue(std::move(value)) {}
    CustomParameter(std::string parameterKey, const char* value)
        : key(std::move(parameterKey)), stringValue(value ? value : "") {}
    /// A numeric parameter (any integer or floating type, kept as a double).
    template <typename Number>
    requires std::is_arithmetic_v<Number> CustomParameter(std::string parameterKey, Number value)
        : key(std::move(parameterKey)), doubleValue(static_cast<double>(value)) {}

    /// The number when present, otherwise the text.
    ValueType Value() const {
        if (doubleValue) {
            return *doubleValue;
        }
        return stringValue;
    }

    std::string key;
    std::optional<double> doubleValue;
    std::string stringValue;
};

}
