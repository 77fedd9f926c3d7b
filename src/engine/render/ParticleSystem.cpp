/*
 * Runs particle effects on the CPU, one step at a time. Update passes the frame time to Simulate,
 * which moves the live particles, emits new ones from bursts and the steady rate, and then removes
 * the expired. Births go through EmitAged, Emit and EmitOne, and Advance is the one place where a
 * particle moves and ages. Play resets the cycle state that Simulate carries from step to step.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float GRAVITY = 9.81f;

// Each new system's seed comes from a sequence of the run's seed, so a seeded run's effects (and its
// screenshots) repeat, and the effects move no other draw of the run.
RandomStream systemSeeds("particle systems");

void SortBursts(std::vector<ParticleBurst>& bursts) {
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

}

ParticleSystem::ParticleSystem()
    : rng(static_cast<std::uint32_t>(systemSeeds.RangeInclusive(0, std::numeric_limits<int>::max()))) {}

ParticleSystem::~ParticleSystem() {
    // A system destroyed while still registered would leave a dangling pointer in the shared list.
    Unregister();
}

void ParticleSystem::Awake() {
    if (settings.playOnAwake) {
        // Starts this system alone; reaching for children would also start those whose own
        // playOnAwake is false.
        Play(false);
    }
}

void ParticleSystem::OnEnable() {
    if (!registered) {
        registry.push_back(this);
        registered = true;
    }
}

void ParticleSystem::OnDisable() {
    Unregister();
}

void ParticleSystem::Unregister() {
    if (registered) {
        // The flag guarantees that the search succeeds; erasing the end iterator would be
        // undefined behaviour.
        registry.erase(std::find(registry.begin(), registry.end(), this));
        registered = false;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* p : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        action(*p);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Playing a system that already emits changes nothing, so repeated calls do not restart
        // its cycle.
        if (!p.emitting) {
            p.emitting = true;
            p.cycleTime = 0.0f;
            p.emitDebt = 0.0f;
            p.nextBurst = 0;
            SortBursts(p.settings.bursts);
        }
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
        p.emitting = false;
        if (clear) {
            p.particles.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles.clear(); });
}

float ParticleSystem::RandomRange(const FloatRange& r) {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return r.min + (r.max - r.min) * d(rng);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles.size()) >= settings.maxParticles) {
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    Vector3 dir(gauss(rng), gauss(rng), gauss(rng));
    if (glm::length(dir) < 1e-5f) {
        dir = UP;
    }
    dir = glm::normalize(dir);
    // Volume grows with the cube of the radius, so the cube root spreads starts evenly through the
    // sphere: a draw of 0.125 lands at half the radius.
    Vector3 start = dir * settings.shapeRadius * std::cbrt(unit(rng));
    switch (settings.shape) {
    case EmitShape::Sphere:
        break;
    case EmitShape::Hemisphere:
        dir.y = std::fabs(dir.y);
        start.y = std::fabs(start.y);
        break;
    case EmitShape::Cone: {
        // The square root moves draws outwards so that particles do not crowd the axis: with a
        // cone angle of 25, a draw of 0.25 gives 12.5 degrees.
        const float angle = glm::radians(settings.coneAngle) * std::sqrt(unit(rng));
        const float around = 6.2831853f * unit(rng);
        dir =
            Vector3(std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around));
        const float r = settings.shapeRadius * std::sqrt(unit(rng));
        start = Vector3(std::cos(around) * r, 0.0f, std::sin(around) * r);
        break;
    }
    }
    Particle p;
    p.position = start;
    p.velocity = dir * RandomRange(settings.speed);
    if (settings.space == SimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(start);
        // The velocity is rotated but not scaled, so the emitter's scale does not change speeds.
        p.velocity = t.Rotation() * p.velocity;
    }
    p.startColor = LerpColor(settings.colorA, settings.colorB, unit(rng));
    p.startSize = RandomRange(settings.size);
    // CurrentSize and CurrentColor divide by the lifetime, so it must stay above 0.
    p.lifetime = std::max(1e-3f, RandomRange(settings.lifetime));
    p.rotation = 360.0f * unit(rng);
    p.spin = settings.spin * (unit(rng) < 0.5f ? -1.0f : 1.0f);
    particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::Advance(Particle& p, float dt) const {
    // The floor stops strong drag from reversing the motion: drag 4 over 0.5 s gives -1, which
    // becomes 0.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    Vector3 pull(0.0f, -GRAVITY * settings.gravity * dt, 0.0f);
    if (settings.space == SimulationSpace::Local) {
        pull = GetTransform().InverseTransformDirection(pull);
    }
    p.age += dt;
    p.velocity = p.velocity * keep + pull;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
}

void ParticleSystem::EmitAged(int count, float age) {
    const std::size_t before = particles.size();
    Emit(count);
    if (age > 0.0f) {
        for (std::size_t i = before; i < particles.size(); ++i) {
            Advance(particles[i], age);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    // This has to come before emission, since EmitAged already advances newborn particles by their
    // own share of the step.
    for (Particle& p : particles) {
        Advance(p, dt);
    }
    if (emitting) {
        // Without the floor, a looping cycle of length 0 would never use up the step and the loop
        // below would not end.
        const float duration = std::max(1e-3f, settings.duration);
        // Bursts may be edited after `Play`; fire them in time order regardless.
        if (!std::is_sorted(settings.bursts.begin(), settings.bursts.end(),
                            [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; })) {
            SortBursts(settings.bursts);
        }
        float elapsed = 0.0f;
        // Walk the cycle in pieces so a long step still fires every burst it passes and wraps loops;
        // each particle is aged by the part of the step left after its birth.
        while (elapsed < dt && emitting) {
            const float step = std::min(dt - elapsed, duration - cycleTime);
            const float start = cycleTime;
            const float end = cycleTime + step;
            while (nextBurst < settings.bursts.size() && settings.bursts[nextBurst].time <= end) {
                // Seconds from the start of this piece to the burst. With cycleTime 0.8, a 0.5 s
                // step and a burst at 0.9, it is 0.1, so the particles are born 0.4 s old.
                const float at = std::max(settings.bursts[nextBurst].time, start) - start;
                EmitAged(settings.bursts[nextBurst].count, dt - elapsed - at);
                ++nextBurst;
            }
            if (settings.rate > 0.0f) {
                const float interval = 1.0f / settings.rate;
                // emitDebt is the fraction of an interval already waited since the last particle.
                // At rate 10 and no debt, a 0.25 s piece emits at 0.1 and 0.2; t ends at 0.3,
                // leaving a debt of 0.5, so the next particle comes 0.05 s into the following
                // piece.
                float t = (1.0f - emitDebt) * interval;
                while (t <= step) {
                    EmitAged(1, dt - elapsed - t);
                    t += interval;
                }
                emitDebt = 1.0f - (t - step) / interval;
            }
            cycleTime = end;
            elapsed += step;
            if (cycleTime >= duration) {
                if (settings.looping) {
                    cycleTime = 0.0f;
                    nextBurst = 0;
                } else {
                    emitting = false;
                }
            }
        }
    }
    // Runs after emission, so a newborn already past its lifetime goes at once, and expired
    // particles still count towards maxParticles while the step emits.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return settings.space == SimulationSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    // World particles ignore the emitter's scale; local ones take its x scale for the whole size.
    const float scale = settings.space == SimulationSpace::Local ? GetTransform().LossyScale().x : 1.0f;
    return p.startSize * LerpUnclamped(settings.sizeStart, settings.sizeEnd, t) * scale;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    return p.startColor * LerpColor(Color(1.0f), settings.colorEnd, t);
}

}
