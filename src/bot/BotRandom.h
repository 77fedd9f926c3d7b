#pragma once

#include "engine/core/RandomStream.h"

/// The bot's own random sequence under the run's seed: its reactions, pace and aiming errors are
/// moved by nothing else the game draws (a popup's sound, a prize), and move nothing else.
class BotRandom {
public:
    /// The one sequence every part of the bot draws from; it starts again with `Random::InitState`.
    static engine::RandomStream& Stream();
};
