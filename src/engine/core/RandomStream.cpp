/*
 * Streams are seeded lazily: a draw goes through `Generator`, which compares the epoch it last
 * seeded at with `Random::Epoch()` and reseeds when they differ. The root stream uses the seed as
 * it is, the others mix their salt into it.
 */
#include "engine/core/RandomStream.h"

#include "engine/core/Random.h"

#include <utility>

namespace engine {

namespace {

// SplitMix64's finaliser: nearby inputs (seed 7 and 8, level 13 and 14) give unrelated outputs.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) {
        // The cast keeps the hash the same whether `char` is signed or not.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

}

// The number is mixed before the XOR, so neighbouring numbers change the whole salt.
RandomStream::RandomStream(std::string_view name, std::int64_t number)
    : salt(Mix(NameHash(name) ^ Mix(static_cast<std::uint64_t>(number)))) {}

std::mt19937_64& RandomStream::Generator() {
    if (seededAt != Random::Epoch()) {
        seededAt = Random::Epoch();
        generator.seed(root ? Random::Seed() : Mix(Random::Seed() ^ salt));
    }
    return generator;
}

float RandomStream::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    const std::uint64_t bits = Generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float RandomStream::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    return min + (max - min) * Value();
}

int RandomStream::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Here max > min, so max - 1 cannot overflow; Range(0, 3) draws 0, 1 or 2.
    return RangeInclusive(min, max - 1);
}

int RandomStream::RangeInclusive(int min, int max) {
    if (max < min) {
        std::swap(min, max);
    }
    std::uniform_int_distribution<int> dist(min, max);
    return dist(Generator());
}

}
