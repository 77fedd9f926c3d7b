/*
 * Keeps a map from event names to callbacks, which SetHandler fills or erases and OnAnimationEvent
 * looks up, returning quietly when the name has no entry.
 */
#include "engine/anim/AnimationEventRelay.h"

namespace engine {

void AnimationEventRelay::SetHandler(const std::string& function, std::function<void()> handler) {
    if (handler) {
        handlers[function] = std::move(handler);
    } else {
        handlers.erase(function);
    }
}

void AnimationEventRelay::OnAnimationEvent(const std::string& function) {
    auto it = handlers.find(function);
    if (it == handlers.end()) {
        return;
    }
    // A handler may replace itself; run a copy.
    auto handler = it->second;
    handler();
}

}
