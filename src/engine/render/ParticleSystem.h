#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

/// A value drawn uniformly between two ends (both included).
struct FloatRange {
    float min = 1.0f;
    float max = 1.0f;
};

/// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

/// Where new particles start and which way they fly.
enum class EmitShape { Sphere, Hemisphere, Cone };

/// Whether live particles move with the emitter (Local) or stay where they were emitted (World).
enum class SimulationSpace { Local, World };

/// Settings of a particle system; edit through `ParticleSystem::Settings()`.
struct ParticleSettings {
    /// Seconds of one emission cycle.
    float duration = 1.0f;
    /// True restarts the cycle when it ends; false stops emitting then.
    bool looping = false;
    bool playOnAwake = true;
    FloatRange lifetime{0.8f, 1.2f};
    FloatRange speed{2.0f, 4.0f};
    FloatRange size{0.15f, 0.25f};
    /// Size multiplier at birth and at death, linear in between.
    float sizeStart = 1.0f;
    float sizeEnd = 0.0f;
    /// Each particle's colour at birth is a random blend of these two.
    Color colorA{1, 1, 1, 1};
    Color colorB{1, 1, 1, 1};
    /// Colour multiplier at death (the alpha fades towards it), linear from white at birth.
    Color colorEnd{1, 1, 1, 0};
    /// Multiplier of 9.81 m/s² pulling down.
    float gravity = 0.0f;
    /// Fraction of speed lost per second.
    float drag = 0.0f;
    SimulationSpace space = SimulationSpace::World;
    /// Continuous emission in particles per second.
    float rate = 0.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 400;
    EmitShape shape = EmitShape::Sphere;
    /// Radius of the emitting sphere or cone base.
    float shapeRadius = 0.1f;
    /// Half angle in degrees of the cone, around the emitter's up axis.
    float coneAngle = 25.0f;
    /// Degrees per second each particle spins (random sign).
    float spin = 0.0f;
    /// True adds light (glows: fire, sparkles) instead of covering what lies behind.
    bool additive = false;
};

/// One live particle. Position and velocity are in world space, or in the emitter's space for
/// `SimulationSpace::Local`.
struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    Color startColor{1, 1, 1, 1};
    float startSize = 0.2f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
};

/// CPU particles: bursts and continuous emission over a cycle, lifetime, speed, size and colour
/// over life, gravity and drag, world or local space. Advances in `Update` by the frame's scaled
/// time (or by `Simulate`). Play, stop and clear reach child systems when asked.
class ParticleSystem : public Component {
public:
    /// A system with default settings and a random sequence of its own, seeded from the run's seed
    /// (`Random::Seed`) by the order systems are made in.
    ParticleSystem();
    ~ParticleSystem() override;

    /// The settings; edits apply from the next step.
    ParticleSettings& Settings() { return settings; }
    const ParticleSettings& Settings() const { return settings; }
    /// Sets the looping flag.
    void SetLooping(bool value) { settings.looping = value; }

    /// Starts (or restarts, when stopped) emission from the start of the cycle; live particles stay.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, whether playing or not.
    void Emit(int count);
    /// Advances by `dt` seconds: emission, then motion and ageing.
    void Simulate(float dt);

    /// True while emitting.
    bool IsEmitting() const { return emitting; }
    /// True while emitting or while particles live.
    bool IsAlive() const { return emitting || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    /// Seconds into the current cycle.
    float CycleTime() const { return cycleTime; }

    /// A particle's world position, size and colour now.
    Vector3 WorldPosition(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    /// Seeds this system's own random sequence (repeatable effects in tests).
    void SetSeed(std::uint32_t seed) { rng.seed(seed); }

    /// Every system now active and enabled.
    static const std::vector<ParticleSystem*>& All() { return registry; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& action);
    float RandomRange(const FloatRange& r);
    void EmitOne();
    void EmitAged(int count, float age);
    void Advance(Particle& p, float dt) const;
    void Unregister();

    ParticleSettings settings;
    std::vector<Particle> particles;
    std::minstd_rand rng;
    bool emitting = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;
    std::size_t nextBurst = 0;
    bool registered = false;

    static inline std::vector<ParticleSystem*> registry;
};

}
