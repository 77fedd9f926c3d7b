#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The engine's one seeded random generator, so a run with a seed is repeatable. Main thread only.
class Random {
public:
    /// Restarts the sequence from `seed`.
    static void InitState(std::uint64_t seed);
    /// The seed of the current sequence.
    static std::uint64_t Seed() { return seed; }
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Uniform float in [min, max], both ends included (the arguments may come in either order).
    static float Range(float min, float max);
    /// Uniform integer in [min, max) (max excluded); answers min when max <= min.
    static int Range(int min, int max);
    /// Uniform integer in [min, max], both ends included.
    static int RangeInclusive(int min, int max);

private:
    static inline std::uint64_t seed = 0x5eed;
    static std::mt19937_64& Generator();
};

}
