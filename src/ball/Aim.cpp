/*
 * Turns a shot curve into a row of fading dots. Awake() fills in whatever settings and dot
 * template were not handed over before, SetBallTransform() supplies the origin, and each
 * UpdateAim() drops the old row and builds a new one from the ball's present position. Ready()
 * guards the drawing, so a missing part leads to a log line and no dots.
 */
#include "ball/Aim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

void Aim::SetSettings(const AimSettings& value) {
    settings = value;
    auto material =
        std::make_shared<engine::Material>(engine::Color(value.materialColor, 1.0f), value.materialLit);
    material->SetName("aimMaterial");
    // Needed for the alpha that UpdateAim() sets on each dot's copy to show.
    material->SetTransparent(true);
    aimMaterial = std::move(material);
}

void Aim::SetCirclePrefab(std::shared_ptr<const engine::Template> prefab) {
    circlePrefab = std::move(prefab);
}

void Aim::Awake() {
    if (!settings) {
        if (std::optional<AimSettings> loaded = AimSettings::Load()) {
            SetSettings(*loaded);
        }
    }
    if (settings && !circlePrefab) {
        if (engine::Resources* resources = engine::Resources::Instance()) {
            // A failed load is logged by the resource system; the aim then draws nothing.
            circlePrefab = resources->Load(settings->circlePrefab).asset;
        } else {
            engine::Log::Error("Aim on \"{}\" cannot load its dot template \"{}\": no resource system",
                               Name(), settings->circlePrefab);
        }
    }
}

void Aim::OnDestroy() {
    // The dots are children of this object and go with it.
    existedCircles.clear();
}

void Aim::SetBallTransform(engine::Transform& ballTransform) {
    firstTransform = &ballTransform.Owner();
    reportedMissing = false;
}

// Logs the first failure and then keeps quiet, since UpdateAim() may run many times during one
// drag. SetBallTransform() rearms the message.
bool Aim::Ready() {
    if (settings && circlePrefab && aimMaterial && firstTransform) {
        return true;
    }
    if (!reportedMissing) {
        reportedMissing = true;
        engine::Log::Error("Aim on \"{}\" cannot draw: {}", Name(),
                           !firstTransform ? "no ball set" : "no settings or dot template");
    }
    return false;
}

// The old dots go before the check, so a call that cannot draw leaves no outdated row behind.
void Aim::UpdateAim(const BezieCurve& curve) {
    DisableAim();
    if (!Ready()) {
        return;
    }
    const engine::Vector3 p0 = firstTransform->GetTransform().Position();
    const float length = curve.HorizontalLength(p0, engine::Time::FixedDeltaTime());
    // A curve of no horizontal length gives an infinite step: the single dot on the ball. A step too
    // small to move t still advances it, so the loop always ends.
    const float step = settings->countByDistance / length;
    const engine::Vector3 scale(settings->beginScale);
    // t runs over the whole curve, both ends included where the step lands on 1: a length of 4
    // with a spacing of 0.5 gives a step of 0.125 and 9 dots.
    for (float t = 0.0f; t <= 1.0f; t = std::max(t + step, std::nextafter(t, 2.0f))) {
        const engine::Vector3 q = curve.PointAt(p0, t);
        engine::GameObject& dot = circlePrefab->Instantiate(GetTransform());
        engine::Transform& transform = dot.GetTransform();
        transform.SetLocalScale(scale);
        // x and z follow the curve while the height is a straight rise: from y 0.2 with yOffsetEnd
        // 2, the dot at t = 0.5 sits at 1.2.
        transform.SetPosition(engine::Vector3(q.x, p0.y + curve.yOffsetEnd * t, q.z));
        if (engine::MeshRenderer* renderer = dot.GetComponentInChildren<engine::MeshRenderer>(true)) {
            auto material = std::make_shared<engine::Material>(*aimMaterial);
            // Opacity differs from dot to dot, hence the copy; a shared material would fade the
            // whole row alike. A curve value of 0.3 gives alpha 0.7.
            material->SetAlpha(1.0f - settings->transparentCurve.Evaluate(t));
            renderer->SetSharedMaterial(std::move(material));
        }
        existedCircles.emplace_back(&dot);
    }
}

void Aim::DisableAim() {
    while (!existedCircles.empty()) {
        // The Ref is empty when a dot was already destroyed elsewhere; its entry is then just
        // removed.
        if (engine::GameObject* dot = existedCircles.front().Get()) {
            engine::GameObject::Destroy(*dot);
        }
        existedCircles.erase(existedCircles.begin());
    }
}
