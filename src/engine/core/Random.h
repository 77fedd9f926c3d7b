#pragma once

#include "engine/core/RandomStream.h"

#include <cstdint>

namespace engine {

/// The engine's one seeded random generator, so a run with a seed is repeatable. Parts of the game
/// whose draws must not move each other's (the level's stages, the bot, sounds) draw from a
/// `RandomStream` of the same seed instead. Main thread only.
class Random {
public:
    /// Restarts the sequence, and every `RandomStream`, from `seed`.
    static void InitState(std::uint64_t seed);
    /// The seed of the current sequence.
    static std::uint64_t Seed() { return seed; }
    /// Counts the calls to `InitState` (1 before the first), so streams know when to start again.
    static std::uint64_t Epoch() { return epoch; }
    /// Uniform float in [0, 1], both ends included.
    static float Value() { return Root().Value(); }
    /// Uniform float in [min, max], both ends included (the arguments may come in either order).
    static float Range(float min, float max) { return Root().Range(min, max); }
    /// Uniform integer in [min, max) (max excluded); answers min when max <= min.
    static int Range(int min, int max) { return Root().Range(min, max); }
    /// Uniform integer in [min, max], both ends included.
    static int RangeInclusive(int min, int max) { return Root().RangeInclusive(min, max); }

private:
    static inline std::uint64_t seed = 0x5eed;
    static inline std::uint64_t epoch = 1;
    static RandomStream& Root();
};

}
