#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

#include <vector>

namespace engine {
class FieldReader;
}

/// A visual effect made of particle systems and trail renderers (ball trails, goal bursts, pickups,
/// popups). Templates name it "EffectHandler" with the reference lists "particleSystems" and
/// "trailsRenderer"; entries whose object is gone are skipped.
class EffectHandler : public engine::Component {
public:
    using ParticleSystems = std::vector<engine::Ref<engine::ParticleSystem>>;
    using TrailRenderers = std::vector<engine::Ref<engine::TrailRenderer>>;

    /// Template fields: "particleSystems" and "trailsRenderer", references to the effect's parts.
    static void ReadFields(EffectHandler& effect, engine::FieldReader& reader);

    /// Plays every particle system with its child systems; when `destroyTime` (seconds of game time)
    /// is not approximately 0, the effect's object goes back to the object pool after that long
    /// (destroyed instead when there is no pool).
    void PlayEffect(float destroyTime);
    /// Plays every particle system with its child systems and sets each one's looping flag.
    void PlayLoopingEffect(bool isNeedLoop);
    /// Removes every live particle (children included) and forgets every trail's history.
    void Clear();
    /// Stops emission (children included; emitted particles live on) and disables every trail.
    void StopEffect();
    /// Fills both lists with every particle system and trail renderer on the object and its children
    /// (inactive ones included), replacing what they held.
    void FillParticleSystemsAndTrailsRendererDEBUG();

    /// The particle systems the effect drives.
    const ParticleSystems& ParticleSystemsList() const { return particleSystems; }
    void SetParticleSystems(ParticleSystems value) { particleSystems = std::move(value); }
    /// The trail renderers the effect drives.
    const TrailRenderers& TrailsRenderer() const { return trailsRenderer; }
    void SetTrailsRenderer(TrailRenderers value) { trailsRenderer = std::move(value); }

private:
    ParticleSystems particleSystems;
    TrailRenderers trailsRenderer;
};
