// Twelve defenders on a pitch: one physics step and frame while they all stand animated, and while
// they all lie limp; and the hit reaction of one defender (going limp, the overlap query, the pushes).

#include "characters/Bone.h"
#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "characters/IAnimation.h"
#include "characters/Ragdoll.h"
#include "characters/RagdollRig.h"
#include "characters/RagdollSettings.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int DEFENDERS = 12;

// Switches the defender's animator off and on for the ragdoll, as the defender's own animation does.
class AnimatorSwitch : public engine::Component, public IAnimation {
public:
    engine::Ref<engine::Animator> animator;

    void DisableAnimation() override { Switch(false); }
    void EnableAnimation() override { Switch(true); }
    void Play() override {}
    void SetAnimator(engine::Animator* value) override { animator = value; }

private:
    void Switch(bool on) {
        if (engine::Animator* a = animator.Get()) {
            a->SetEnabled(on);
        }
    }
};

struct Defender {
    Ragdoll* ragdoll = nullptr;
    std::vector<Bone*> bones;
};

Defender MakeDefender(const RagdollSettings& settings, const engine::Vector3& at) {
    engine::GameObject& holder = engine::GameObject::Create("Enemy");
    holder.GetTransform().SetPosition(at);
    Defender d;
    AnimatorSwitch& animation = holder.AddComponent<AnimatorSwitch>();
    d.ragdoll = &holder.AddComponent<Ragdoll>();
    d.ragdoll->SetSettings(settings);
    engine::GameObject& human = HumanoidRig::Build(RigPalette::Away(), "Human");
    human.GetTransform().SetParent(&holder.GetTransform(), false);
    engine::Animator& animator = human.AddComponent<engine::Animator>();
    animator.SetController(HumanoidControllers::Defender());
    animation.SetAnimator(&animator);
    d.bones = RagdollRig::AddBones(human, settings.bones);
    d.ragdoll->FillBones(d.bones);
    d.ragdoll->Play({});
    return d;
}

struct Pitch {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    std::vector<Defender> defenders;

    explicit Pitch(const RagdollSettings& settings) {
        engine::GameObject& ground = engine::GameObject::Create("ground");
        ground.GetTransform().SetPosition(engine::Vector3(0, -0.5f, 0));
        ground.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(60, 1, 60));
        for (int i = 0; i < DEFENDERS; ++i) {
            defenders.push_back(MakeDefender(settings, engine::Vector3(static_cast<float>(i % 4) * 3.0f, 0,
                                                                       static_cast<float>(i / 4) * 3.0f)));
        }
    }

    void Hit(const Defender& d) {
        Bone& chest = *d.bones[static_cast<std::size_t>(BoneType::MiddleSpine)];
        chest.OnBoneCollision.Raise(chest.GetTransform().Position(), engine::Vector3(0, 0, -15), true);
    }
};

void StepFrames(benchmark::State& state, bool limp) {
    engine::Log::SetConsole(false);
    const std::optional<RagdollSettings> settings = RagdollSettings::Load();
    if (!settings) {
        state.SkipWithError("ragdoll tuning did not load");
        return;
    }
    Pitch pitch(*settings);
    if (limp) {
        for (const Defender& d : pitch.defenders) {
            pitch.Hit(d);
        }
    }
    // Past the fall, so the limp case measures bodies lying at rest, not the fall.
    pitch.engine.RunPhysicsSteps(400);
    for (auto _ : state) {
        pitch.engine.RunPhysicsSteps(1);
    }
}

// One frame with one physics step: twelve defenders standing, their animators posing kinematic bones.
void BM_TwelveDefendersStanding(benchmark::State& state) {
    StepFrames(state, false);
}
BENCHMARK(BM_TwelveDefendersStanding);

// The same frame with all twelve lying limp as dynamic ragdolls.
void BM_TwelveDefendersLimp(benchmark::State& state) {
    StepFrames(state, true);
}
BENCHMARK(BM_TwelveDefendersLimp);

// Hard hits on all twelve standing defenders, one after another: for each, animations off, eleven
// bones made dynamic, the overlap query and the pushes (the scene is rebuilt outside the timing).
void BM_HitReaction(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const std::optional<RagdollSettings> settings = RagdollSettings::Load();
    if (!settings) {
        state.SkipWithError("ragdoll tuning did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto pitch = std::make_unique<Pitch>(*settings);
            pitch->engine.RunPhysicsSteps(1);
            state.ResumeTiming();
            for (const Defender& d : pitch->defenders) {
                pitch->Hit(d);
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * DEFENDERS);
}
BENCHMARK(BM_HitReaction)->Iterations(100);

}
