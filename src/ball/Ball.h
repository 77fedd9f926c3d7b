#pragma once

#include "ball/BallPhysics.h"
#include "ball/BezieCurve.h"
#include "common/EffectHandler.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <memory>

namespace engine {
class GameObject;
class Template;
class Transform;
}

struct BallSettings;

/// The ball as the rest of the game sees it: takes the shot curve, is put on each stage and owns the
/// visible trail (the normal one, or the fire trail on the last stage of a long level). Sits on the
/// ball object beside its `BallPhysics`; the object is tagged "ball".
class Ball : public engine::Component {
public:
    /// Raised after every kick.
    static inline engine::StaticEvent<Ball> OnShot;
    /// Raised whenever a trail is made, the normal one when the ball is created included: true for
    /// the fire trail.
    static inline engine::StaticEvent<Ball, bool> OnTrailChanged;

    /// A new ball object (tag "ball") at the world `position`: a white sphere with its body, collider,
    /// `BallPhysics` and `Ball`, the trail templates loaded through the engine's `Resources`. The engine
    /// needs a `PhysicsWorld` and `Resources`; a template that fails to load is logged and leaves that
    /// trail out.
    static Ball& Create(const BallSettings& settings, const engine::Vector3& position);

    /// Trail templates, the trail's parent point and the fire-trail threshold; set before the object
    /// wakes (the trail is made then).
    void SetTrailTemplates(std::shared_ptr<const engine::Template> normal,
                           std::shared_ptr<const engine::Template> fire);
    void SetTrailTransform(engine::Transform* value);
    /// Stage count a level must exceed for its last stage to show the fire trail (2 by default).
    int MinStagesForFireTrail() const { return minStagesForFireTrail; }
    void SetMinStagesForFireTrail(int value) { minStagesForFireTrail = value; }

    /// The sibling flight component, found when the ball was created.
    ::BallPhysics* BallPhysics() const { return ballPhysics.Get(); }
    /// The trail effect the ball owns now, or nullptr.
    EffectHandler* CurrentTrail() const { return currentTrail.Get(); }
    /// True once the fire trail was made (the ball never goes back to the normal one).
    bool IsFire() const { return isFire; }

    /// Kicks the ball along `curve`; with the fire trail its third child is switched off.
    void Shot(const BezieCurve& curve);
    /// Puts the ball at `ballPosition` (the stage's ball start) ready for a kick, with a clean trail;
    /// on the last stage (`isLastStage`) of a level of more than `MinStagesForFireTrail()` stages
    /// (`levelStagesCount`) the trail becomes the fire trail.
    void SetBallOnNewStage(const engine::Vector3& ballPosition, bool isLastStage, int levelStagesCount);

protected:
    void Awake() override;

private:
    void ChangeTrail(bool isFireTrail);

    // The trail's parent point, held by its object so a destroyed point is noticed.
    engine::Ref<engine::GameObject> trailTransform;
    int minStagesForFireTrail = 2;
    std::shared_ptr<const engine::Template> trail;
    std::shared_ptr<const engine::Template> fireTrail;
    engine::Ref<EffectHandler> currentTrail;
    engine::Ref<::BallPhysics> ballPhysics;
    bool isFire = false;
};
