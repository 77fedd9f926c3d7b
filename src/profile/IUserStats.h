#pragma once

#include <cstdint>

namespace Profile {

/// The profile's score record; never stored.
class IUserStats {
public:
    virtual ~IUserStats() = default;

    virtual std::int64_t TotalScore() const = 0;
    virtual void SetTotalScore(std::int64_t value) = 0;
};

}
