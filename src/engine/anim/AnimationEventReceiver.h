#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

/// A relay on an animated object: the object's `Animator` calls `OnAnimationEvent` with the
/// function name of every clip event its playback passes. Derive from it to turn names into the
/// operations of a game component.
class AnimationEventReceiver : public Component {
public:
    /// Called on the main thread during the animator's frame update, once per pass over the event.
    virtual void OnAnimationEvent(const std::string& function) = 0;
};

}
