#pragma once

#include "characters/ControllerAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class FieldReader;
}

/// Makes a skin dance in the shop's preview: after `PlayDace` it idles briefly, dances a random
/// dance, idles again when the dance ends, and so on.
class RandomDanceAnimation : public engine::Component {
public:
    /// The animator steered (found by `PlayDace`), or nullptr.
    engine::Animator* GetAnimator() const { return animator.Get(); }
    /// True once `PlayDace` started the dancing.
    bool IsDancePlayed() const { return isDancePlayed; }

    /// Takes the animator on this object (or the first below it), installs
    /// `runtimeAnimatorController` when set, and starts the idle-and-dance sequence.
    void PlayDace();
    /// The idle-and-dance sequence ("Idle", playback speed 1, then "DanceChance" and "Dance" after
    /// `timeForDanceAnimation` seconds); does nothing before `PlayDace`. The dance clips call it at
    /// their end.
    void OnDanceEnded();

    /// Template fields: "runtimeAnimatorController" (a controller name), "timeForDanceAnimation"
    /// (seconds, not negative).
    static void ReadFields(RandomDanceAnimation& animation, engine::FieldReader& reader);

    ControllerAsset runtimeAnimatorController;
    float timeForDanceAnimation = 0.2f;

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Animator> animator;
    bool isDancePlayed = false;
};
