#include "common/EffectHandler.h"

#include "common/PoolManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Tween.h"
#include "engine/core/Tweens.h"

#include <array>

namespace {

constexpr std::array<engine::EnumName<engine::EmitShape>, 3> SHAPES{{
    {"Sphere", engine::EmitShape::Sphere},
    {"Hemisphere", engine::EmitShape::Hemisphere},
    {"Cone", engine::EmitShape::Cone},
}};

constexpr std::array<engine::EnumName<engine::SimulationSpace>, 2> SPACES{{
    {"Local", engine::SimulationSpace::Local},
    {"World", engine::SimulationSpace::World},
}};

void ReadRange(engine::FieldReader& r, std::string_view name, engine::FloatRange& out) {
    engine::Vector2 range(out.min, out.max);
    if (r.Read(name, range)) {
        out = {range.x, range.y};
    }
}

void ReadParticles(engine::ParticleSystem& system, engine::FieldReader& r) {
    engine::ParticleSettings& s = system.Settings();
    r.Read("duration", s.duration);
    r.Read("looping", s.looping);
    r.Read("playOnAwake", s.playOnAwake);
    ReadRange(r, "lifetime", s.lifetime);
    ReadRange(r, "speed", s.speed);
    ReadRange(r, "size", s.size);
    r.Read("sizeStart", s.sizeStart);
    r.Read("sizeEnd", s.sizeEnd);
    r.ReadColour("colorA", s.colorA);
    r.ReadColour("colorB", s.colorB);
    r.ReadColour("colorEnd", s.colorEnd);
    r.Read("gravity", s.gravity);
    r.Read("drag", s.drag);
    r.ReadEnum("space", s.space, std::span<const engine::EnumName<engine::SimulationSpace>>(SPACES));
    r.Read("rate", s.rate);
    r.ReadRecords("bursts", s.bursts, [](engine::ParticleBurst& burst, engine::FieldReader& br) {
        br.Read("time", burst.time);
        br.Read("count", burst.count);
    });
    r.Read("maxParticles", s.maxParticles);
    r.ReadEnum("shape", s.shape, std::span<const engine::EnumName<engine::EmitShape>>(SHAPES));
    r.Read("shapeRadius", s.shapeRadius);
    r.Read("coneAngle", s.coneAngle);
    r.Read("spin", s.spin);
    r.Read("additive", s.additive);
}

void ReadTrail(engine::TrailRenderer& trail, engine::FieldReader& r) {
    float seconds = trail.Time();
    if (r.Read("time", seconds)) {
        trail.SetTime(seconds);
    }
    float distance = trail.MinVertexDistance();
    if (r.Read("minVertexDistance", distance)) {
        trail.SetMinVertexDistance(distance);
    }
    float head = trail.HeadWidth();
    float tail = trail.TailWidth();
    const bool headGiven = r.Read("widthHead", head);
    const bool tailGiven = r.Read("widthTail", tail);
    if (headGiven || tailGiven) {
        trail.SetWidth(head, tail);
    }
    engine::Vector4 headColor = trail.HeadColor();
    engine::Vector4 tailColor = trail.TailColor();
    const bool headColorGiven = r.ReadColour("colorHead", headColor);
    const bool tailColorGiven = r.ReadColour("colorTail", tailColor);
    if (headColorGiven || tailColorGiven) {
        trail.SetColors(headColor, tailColor);
    }
    bool emitting = trail.Emitting();
    if (r.Read("emitting", emitting)) {
        trail.SetEmitting(emitting);
    }
}

}

void EffectHandler::Register() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<engine::ParticleSystem>("ParticleSystem", &ReadParticles);
    registry.Register<engine::TrailRenderer>("TrailRenderer", &ReadTrail);
    registry.Register<EffectHandler>("EffectHandler", [](EffectHandler& e, engine::FieldReader& r) {
        r.Read("particleSystems", e.particleSystems);
        r.Read("trailsRenderer", e.trailsRenderer);
    });
}

void EffectHandler::PlayEffect(float destroyTime) {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Play(true);
        }
    }
    if (engine::Approximately(destroyTime, 0.0f)) {
        return;
    }
    if (PoolManager* pool = PoolManager::Instance()) {
        pool->Push(GetGameObject(), destroyTime);
        return;
    }
    // Without a pool the effect would stay in the scene for ever; it goes the way an unpooled copy
    // returned to the pool goes.
    engine::Tweens::DelayedCall(destroyTime, [this] {
        engine::GameObject::Destroy(GetGameObject());
    }).SetId(*this);
}

void EffectHandler::PlayLoopingEffect(bool isNeedLoop) {
    for (const auto& system : particleSystems) {
        if (!system) {
            continue;
        }
        system->Play(true);
        system->SetLooping(isNeedLoop);
    }
}

void EffectHandler::Clear() {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Clear(true);
        }
    }
    for (const auto& trail : trailsRenderer) {
        if (trail) {
            trail->Clear();
        }
    }
}

void EffectHandler::StopEffect() {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Stop(true, false);
        }
    }
    for (const auto& trail : trailsRenderer) {
        if (trail) {
            trail->SetEnabled(false);
        }
    }
}

void EffectHandler::FillParticleSystemsAndTrailsRendererDEBUG() {
    particleSystems.clear();
    for (engine::ParticleSystem* system :
         GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particleSystems.emplace_back(system);
    }
    trailsRenderer.clear();
    for (engine::TrailRenderer* trail :
         GetGameObject().GetComponentsInChildren<engine::TrailRenderer>(true)) {
        trailsRenderer.emplace_back(trail);
    }
}
