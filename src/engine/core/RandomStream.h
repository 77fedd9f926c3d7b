#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace engine {

/// A random sequence of its own, drawn from the run's seed (`Random::Seed()`) mixed with a name and a
/// number, so that what one part of the game draws never moves what another part draws: the stages
/// of a level do not change because a popup played a sound first. It follows the run's seed: after
/// `Random::InitState` it starts again from the new seed. Draws mean what `Random`'s draws mean.
/// Main thread only.
class RandomStream {
public:
    /// The sequence named `name` (and numbered `number`, e.g. a level number) of the current seed.
    explicit RandomStream(std::string_view name, std::int64_t number = 0);

    /// Uniform float in [0, 1], both ends included.
    float Value();
    /// Uniform float in [min, max], both ends included (the arguments may come in either order).
    float Range(float min, float max);
    /// Uniform integer in [min, max) (max excluded); answers min when max <= min.
    int Range(int min, int max);
    /// Uniform integer in [min, max], both ends included.
    int RangeInclusive(int min, int max);

private:
    friend class Random;
    struct Root {};
    // The run's own sequence, seeded with the seed itself, behind `Random`'s draws.
    explicit RandomStream(Root) : root(true) {}

    std::mt19937_64& Generator();

    std::uint64_t salt = 0;
    bool root = false;
    // The `Random::Epoch()` the generator was last seeded at; 0 before the first draw.
    std::uint64_t seededAt = 0;
    std::mt19937_64 generator;
};

}
