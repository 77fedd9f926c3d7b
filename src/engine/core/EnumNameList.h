#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

/// The names of an enumeration whose values run from 0 to N - 1, listed in value order, so a name
/// and its value convert both ways.
template <typename E, std::size_t N>
class EnumNameList {
public:
    /// `table[i]` names the value `i`.
    constexpr explicit EnumNameList(const std::array<std::string_view, N>& table) : names(table) {}

    /// The name of `value`; "" for a value outside the list.
    constexpr std::string_view Name(E value) const {
        const auto index = static_cast<long long>(value);
        if (index < 0 || index >= static_cast<long long>(N)) {
            return {};
        }
        return names[static_cast<std::size_t>(index)];
    }
    /// The value named exactly `name` (case-sensitive), or none.
    constexpr std::optional<E> Find(std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == name) {
                return static_cast<E>(i);
            }
        }
        return std::nullopt;
    }

private:
    std::array<std::string_view, N> names;
};

}
