#pragma once

#include "ball/AimSettings.h"
#include "ball/BezieCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Template;
class Transform;
}

/// Draws the aiming line while the player drags: a row of dots from the ball along the shot curve,
/// spaced by horizontal length, rising linearly to the shot's height and fading along the way. Each
/// dot is an instance of the dot template under this object with its own copy of the aim material.
class Aim : public engine::Component {
public:
    /// Uses `value` instead of the tuning file; call before the object wakes to skip the file.
    void SetSettings(const AimSettings& value);
    /// The settings in force, or nullptr when none could be loaded (nothing is drawn then).
    const AimSettings* Settings() const { return settings ? &*settings : nullptr; }
    /// Uses `prefab` as the dot template instead of loading the settings' resource path.
    void SetCirclePrefab(std::shared_ptr<const engine::Template> prefab);

    /// Makes the ball's transform the origin of every aim (called when a level creates its ball).
    void SetBallTransform(engine::Transform& ballTransform);
    /// Redraws the dots for `curve` kicked from the ball's current position.
    void UpdateAim(const BezieCurve& curve);
    /// Destroys every dot shown.
    void DisableAim();

    /// The dots shown now, in creation order (each is destroyed at the end of the frame it is dropped).
    const std::vector<engine::Ref<engine::GameObject>>& ExistedCircles() const { return existedCircles; }
    /// The ball's object, or nullptr when none was set or it is gone.
    engine::GameObject* FirstTransformOwner() const { return firstTransform.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool Ready();

    std::optional<AimSettings> settings;
    std::shared_ptr<const engine::Template> circlePrefab;
    std::shared_ptr<const engine::Material> aimMaterial;
    // The ball's transform, held by its object so a destroyed ball is noticed.
    engine::Ref<engine::GameObject> firstTransform;
    std::vector<engine::Ref<engine::GameObject>> existedCircles;
    bool reportedMissing = false;
};
