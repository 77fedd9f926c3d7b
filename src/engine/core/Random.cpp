#include "engine/core/Random.h"

#include <utility>

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 generator(seed);
    return generator;
}

void Random::InitState(std::uint64_t newSeed) {
    seed = newSeed;
    Generator().seed(newSeed);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    const std::uint64_t bits = Generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    return RangeInclusive(min, max - 1);
}

int Random::RangeInclusive(int min, int max) {
    if (max < min) {
        std::swap(min, max);
    }
    std::uniform_int_distribution<int> dist(min, max);
    return dist(Generator());
}

}
