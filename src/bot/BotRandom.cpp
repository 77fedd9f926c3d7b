/*
 * Builds the stream on first use and shares that one instance.
 */
#include "bot/BotRandom.h"

engine::RandomStream& BotRandom::Stream() {
    static engine::RandomStream stream("bot");
    return stream;
}
