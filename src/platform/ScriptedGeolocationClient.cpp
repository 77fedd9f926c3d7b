/*
 * Posts the scripted answer to the main-thread queue for each lookup.
 */
#include "platform/ScriptedGeolocationClient.h"

namespace platform {

ScriptedGeolocationClient::ScriptedGeolocationClient(MainThreadQueuePtr mainQueue, GeoResult result,
                                                     int delay)
    : queue(std::move(mainQueue)), answer(std::move(result)), frames(delay) {}

void ScriptedGeolocationClient::SetAnswer(GeoResult result, int delay) {
    answer = std::move(result);
    frames = delay;
}

void ScriptedGeolocationClient::Lookup(Callback done) {
    ++lookups;
    std::weak_ptr<bool> token = alive;
    // The answer is copied in now, so a later `SetAnswer` affects only later lookups. The weak
    // token drops the callback once this client is gone.
    queue->PostLater(
        [token, result = answer, done = std::move(done)] {
            if (!token.expired() && done) {
                done(result);
            }
        },
        frames);
}

}
