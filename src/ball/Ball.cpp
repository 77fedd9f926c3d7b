/*
 * Builds the ball object and ties its flight to its visible trail. Create() assembles the parts
 * while the object is inactive, and activating it runs Awake(), which finds the sibling
 * BallPhysics and makes the normal trail. After that, SetBallOnNewStage() places the ball and
 * Shot() kicks it, both handing the movement to BallPhysics. Trails are swapped in ChangeTrail(),
 * and the static events tell the rest of the game about kicks and new trails.
 */
#include "ball/Ball.h"

#include "ball/BallSettings.h"
#include "common/CommonComponentTypes.h"
#include "common/PoolObject.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace {

std::shared_ptr<const engine::Template> LoadTrail(const std::string& path) {
    engine::Resources* resources = engine::Resources::Instance();
    if (!resources) {
        engine::Log::Error("Ball: no resource system to load the trail \"{}\"", path);
        return nullptr;
    }
    engine::TemplateResult result = resources->Load(path);
    // ChangeTrail() keeps hold of a trail through the EffectHandler at its root. An instance
    // without one could be neither played nor removed later, so such a template is refused here.
    if (result && !result.asset->HasComponent<EffectHandler>()) {
        engine::Log::Error("Ball: trail template \"{}\" has no EffectHandler at its root", path);
        return nullptr;
    }
    return result.asset;
}

}

Ball& Ball::Create(const BallSettings& settings, const engine::Vector3& position) {
    CommonComponentTypes::Register();
    std::shared_ptr<const engine::Template> normal = LoadTrail(settings.trail);
    std::shared_ptr<const engine::Template> fire = LoadTrail(settings.fireTrail);

    engine::GameObject& object = engine::GameObject::Create("Ball");
    // Kept inactive until every field is set, so each component wakes with its values.
    object.SetActive(false);
    object.SetTag(TagManager::BALL);
    object.GetTransform().SetPosition(position);
    engine::GameObject& trailPoint = engine::GameObject::Create("TrailPoint");
    // Attached without keeping its world position, so the point sits at the ball's centre and
    // moves along with it.
    trailPoint.GetTransform().SetParent(&object.GetTransform(), false);

    auto& look = object.AddComponent<engine::MeshRenderer>();
    look.SetSharedMesh(std::make_shared<engine::Mesh>(engine::Primitives::Sphere(settings.radius, 16, 12)));
    look.GetMaterial().SetColor(engine::Color(settings.color, 1.0f));
    look.SetBlobShadowRadius(settings.radius);

    auto& collider = object.AddComponent<engine::SphereCollider>();
    collider.SetRadius(settings.radius);
    engine::PhysicMaterial surface;
    surface.bounciness = settings.bounciness;
    surface.friction = settings.friction;
    collider.SetMaterial(surface);

    auto& body = object.AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity or forces, so the ball stays on its spot after
    // creation.
    body.SetIsKinematic(true);
    body.SetMass(settings.mass);
    body.SetDrag(settings.drag);
    body.SetAngularDrag(settings.angularDrag);
    body.SetContinuousCollision(settings.continuousCollision);

    auto& physics = object.AddComponent<::BallPhysics>();
    physics.SetSettings(settings);
    auto& ball = object.AddComponent<Ball>();
    ball.SetTrailTemplates(std::move(normal), std::move(fire));
    ball.SetTrailTransform(&trailPoint.GetTransform());
    ball.SetMinStagesForFireTrail(settings.minStagesForFireTrail);
    // Wakes the components, so the trail is made and OnTrailChanged raised before Create()
    // returns; a listener must be registered earlier to hear of this first trail.
    object.SetActive(true);
    return ball;
}

void Ball::SetTrailTemplates(std::shared_ptr<const engine::Template> normal,
                             std::shared_ptr<const engine::Template> fire) {
    trail = std::move(normal);
    fireTrail = std::move(fire);
}

void Ball::SetTrailTransform(engine::Transform* value) {
    trailTransform = value ? &value->Owner() : nullptr;
}

void Ball::Awake() {
    ballPhysics = GetGameObject().GetComponent<::BallPhysics>();
    if (!ballPhysics) {
        engine::Log::Error("Ball on \"{}\" needs a BallPhysics beside it", Name());
    }
    // With no normal template the call is skipped, so a ball without a trail wakes with neither an
    // error from ChangeTrail() nor an event.
    if (trail) {
        ChangeTrail(false);
    }
}

// The flight starts before OnShot is raised, so listeners run after the kick has been handed over.
void Ball::Shot(const BezieCurve& curve) {
    if (::BallPhysics* physics = ballPhysics.Get()) {
        physics->Shot(curve);
    }
    // The fire trail's third child is what only shows while the ball waits for its kick.
    if (isFire && currentTrail) {
        engine::Transform& root = currentTrail->GetTransform();
        if (root.ChildCount() > 2) {
            root.GetChild(2)->Owner().SetActive(false);
        }
    }
    if (OnShot.HasListeners()) {
        OnShot.Raise();
    }
}

void Ball::SetBallOnNewStage(const engine::Vector3& ballPosition, bool isLastStage, int levelStagesCount) {
    if (::BallPhysics* physics = ballPhysics.Get()) {
        physics->SetBallOnNewStage(ballPosition);
    }
    // Cleared after the move, so that nothing drawn on the way from the old place to the new one
    // remains.
    if (currentTrail) {
        currentTrail->Clear();
    }
    // The count must exceed the threshold: with 2, the last stage of a three-stage level gets the
    // fire trail, that of a two-stage level does not. Placing the ball on such a last stage again
    // builds a new instance, which brings back the child that Shot() switched off.
    if (isLastStage && minStagesForFireTrail < levelStagesCount) {
        ChangeTrail(true);
    }
}

// Replaces the current trail by a new instance of the chosen template, under the trail point or,
// if that is unset or gone, under the ball itself. With no template the ball is left without a
// trail, which is why users of `currentTrail` check it first.
void Ball::ChangeTrail(bool isFireTrail) {
    if (currentTrail) {
        engine::GameObject::Destroy(currentTrail->GetGameObject());
        currentTrail = nullptr;
    }
    const std::shared_ptr<const engine::Template>& prefab = isFireTrail ? fireTrail : trail;
    engine::GameObject* parent = trailTransform.Get();
    if (!parent) {
        parent = &GetGameObject();
    }
    if (prefab) {
        engine::GameObject& instance = prefab->Instantiate(parent->GetTransform());
        instance.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
        // Sets the identity rotation in world space, so the trail starts upright however the ball
        // is turned at that moment.
        instance.GetTransform().SetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        currentTrail = instance.GetComponent<EffectHandler>();
        if (currentTrail) {
            currentTrail->PlayLoopingEffect(true);
        }
    } else {
        engine::Log::Error("Ball: no {} template to show", isFireTrail ? "fire trail" : "trail");
    }
    if (OnTrailChanged.HasListeners()) {
        OnTrailChanged.Raise(isFireTrail);
    }
    // Set after the event, so a listener that asks IsFire() still gets the previous state; the
    // event's argument carries the new one.
    isFire = isFireTrail;
}
