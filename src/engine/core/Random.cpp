/*
 * Owns the root stream; `InitState` restarts every stream by raising the epoch.
 */
#include "engine/core/Random.h"

namespace engine {

RandomStream& Random::Root() {
    static RandomStream root(RandomStream::Root{});
    return root;
}

void Random::InitState(std::uint64_t newSeed) {
    seed = newSeed;
    ++epoch;
}

}
