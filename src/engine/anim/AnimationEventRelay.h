#pragma once

#include "engine/anim/AnimationEventReceiver.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

/// A relay that runs handlers registered by name; names without a handler are ignored.
class AnimationEventRelay : public AnimationEventReceiver {
public:
    /// Runs `handler` for clip events named `function` (replacing an earlier one; an empty
    /// handler removes it).
    void SetHandler(const std::string& function, std::function<void()> handler);
    void OnAnimationEvent(const std::string& function) override;

private:
    std::unordered_map<std::string, std::function<void()>> handlers;
};

}
