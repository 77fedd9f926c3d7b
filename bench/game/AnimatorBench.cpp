/*
 * Times one animation frame for 24 rigs: 14 defenders, 4 keepers, 3 kickers and 3 dancers. Rigs of
 * a kind share one controller, and each has its own Animator. Every pass sets new parameters for
 * defenders and keepers, then calls Advance on each animator directly, without an engine tick.
 */
#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A pitch's worth of characters: walking defenders in changing directions (2D blends, some in
// cross-fades), shuffling keepers (1D blends), kickers running up and dancers.
void BM_Animate_24Rigs(benchmark::State& state) {
    Log::SetConsole(false);
    Engine engine;
    std::vector<Animator*> defenders;
    std::vector<Animator*> keepers;
    std::vector<Animator*> all;
    auto add = [&](const std::shared_ptr<AnimatorController>& controller, int look) {
        GameObject& rig = HumanoidRig::Build(RigPalette::Variant(look));
        rig.AddComponent<AnimationEventRelay>();
        auto& animator = rig.AddComponent<Animator>();
        animator.SetController(controller);
        all.push_back(&animator);
        return &animator;
    };
    const auto defender = HumanoidControllers::Defender();
    const auto keeper = HumanoidControllers::Goalkeeper();
    const auto kicker = HumanoidControllers::Kicker();
    const auto dancer = HumanoidControllers::Dancer();
    for (int i = 0; i < 14; ++i) {
        defenders.push_back(add(defender, i));
    }
    for (int i = 0; i < 4; ++i) {
        keepers.push_back(add(keeper, i));
    }
    for (int i = 0; i < 3; ++i) {
        add(kicker, i)->SetTrigger("Hit");
    }
    for (int i = 0; i < 3; ++i) {
        Animator* a = add(dancer, i);
        // Gives the three dancers 0.1, 0.4 and 0.7, set before the trigger so the value is there
        // when the trigger is handled.
        a->SetFloat("DanceChance", 0.3f * static_cast<float>(i) + 0.1f);
        a->SetTrigger("Dance");
    }
    int frame = 0;
    for (auto _ : state) {
        // Time comes from the frame count, not a clock, so the same frame gets the same parameters
        // in every run.
        const float t = static_cast<float>(frame) / 60.0f;
        for (std::size_t i = 0; i < defenders.size(); ++i) {
            // Forward and Right are the cosine and sine of one angle, so the direction turns while
            // its length stays 1. Neighbours are one radian apart.
            const float a = t * 0.7f + static_cast<float>(i);
            defenders[i]->SetFloat("Forward", std::cos(a));
            defenders[i]->SetFloat("Right", std::sin(a));
            // Spreads the triggers over a cycle of 240 frames: defender 3 gets "Move" at frames
            // 30, 270 and so on. The last, defender 13, comes at frame 130, so each has its turn.
            if (frame % 240 == static_cast<int>(i) * 10) {
                defenders[i]->SetTrigger(i % 2 == 0 ? "Idle" : "Move");
            }
        }
        for (std::size_t i = 0; i < keepers.size(); ++i) {
            keepers[i]->SetFloat("Speed", std::sin(t * 1.3f + static_cast<float>(i)));
        }
        for (Animator* animator : all) {
            animator->Advance(1.0f / 60.0f);
        }
        ++frame;
    }
    state.counters["rigs"] = static_cast<double>(all.size());
    Log::SetConsole(true);
}

}

BENCHMARK(BM_Animate_24Rigs)->Unit(benchmark::kMillisecond);
