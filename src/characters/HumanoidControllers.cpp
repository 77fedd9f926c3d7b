/*
 * Builds the animator state machines that turn parameters and triggers into humanoid clips. Each
 * builder makes a new controller, declares its parameters, adds states and then links them by the
 * indices the add calls return, so a state has to exist before a transition can name it. The clips
 * come from HumanoidClips; the controller holds the rules for moving between them. Conditions
 * refer to parameters by string, so a renamed parameter must change in its declaration, its
 * conditions and the code that sets it.
 */
#include "characters/HumanoidControllers.h"

#include "characters/HumanoidClips.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FADE = 0.2f;

// Adds the three dances and the "Dance" transitions out of `from`, picked by "DanceChance".
std::vector<int> AddDances(AnimatorController& c, int from) {
    std::vector<int> dances;
    for (int i = 0; i < HumanoidClips::DANCE_COUNT; ++i) {
        dances.push_back(c.AddState("Dance" + std::to_string(i + 1), HumanoidClips::Dance(i)));
    }
    // Checked in order, so each upper bound only has to exclude what comes after it.
    c.AddTransition(from, dances[0],
                    {{ConditionMode::If, "Dance"}, {ConditionMode::Less, "DanceChance", 1.0f / 3.0f}}, FADE);
    // A "DanceChance" of 0.5 fails the 1/3 bound above and passes this one, so it gives the second
    // dance.
    c.AddTransition(from, dances[1],
                    {{ConditionMode::If, "Dance"}, {ConditionMode::Less, "DanceChance", 2.0f / 3.0f}}, FADE);
    // Without an upper bound this takes whatever the first two refuse, 1.0 included, so a "Dance"
    // trigger in `from` always has a match.
    c.AddTransition(from, dances[2], {{ConditionMode::If, "Dance"}}, FADE);
    return dances;
}

// The condition list stays empty, so the exit time alone decides when the state is left.
void AddExitTransition(AnimatorController& c, int from, int to, float exitTime, float duration = 0.25f) {
    // Bound by reference so that the two settings below reach the stored transition and not a
    // copy.
    auto& t = c.AddTransition(from, to, {}, duration);
    t.hasExitTime = true;
    t.exitTime = exitTime;
}

}

std::shared_ptr<AnimatorController> HumanoidControllers::Defender() {
    auto c = std::make_shared<AnimatorController>("Defender");
    c->AddFloat("Forward");
    c->AddFloat("Right");
    c->AddFloat("DanceChance");
    c->AddTrigger("Idle");
    c->AddTrigger("Dance");
    c->AddTrigger("Move");
    // Each pair is ("Right", "Forward"), in the order of the two parameter names: (0, -1) is the
    // walk back and (-1, 0) the walk left.
    const int walk = c->AddBlend2D("Walk", BlendType::SimpleDirectional2D, "Right", "Forward",
                                   {{HumanoidClips::Idle(), 0.0f, {0.0f, 0.0f}},
                                    {HumanoidClips::WalkForward(), 0.0f, {0.0f, 1.0f}},
                                    {HumanoidClips::WalkBack(), 0.0f, {0.0f, -1.0f}},
                                    {HumanoidClips::WalkLeft(), 0.0f, {-1.0f, 0.0f}},
                                    {HumanoidClips::WalkRight(), 0.0f, {1.0f, 0.0f}}});
    const int idle = c->AddState("Idle", HumanoidClips::Idle());
    // Dances hang on the idle state alone, so from "Walk" the "Idle" trigger has to come before
    // "Dance".
    AddDances(*c, idle);
    c->AddAnyStateTransition(idle, {{ConditionMode::If, "Idle"}}, FADE);
    c->AddAnyStateTransition(walk, {{ConditionMode::If, "Move"}}, FADE);
    c->SetDefaultState(walk);
    return c;
}

std::shared_ptr<AnimatorController> HumanoidControllers::Goalkeeper() {
    auto c = std::make_shared<AnimatorController>("Goalkeeper");
    c->AddFloat("Speed");
    // The one state needs no transitions; a "Speed" of 0.5 lies midway between the ready stance
    // and the shuffle to the right.
    c->AddBlend1D("Shuffle", "Speed",
                  {{HumanoidClips::KeeperShuffleLeft(), -1.0f},
                   {HumanoidClips::KeeperReady(), 0.0f},
                   {HumanoidClips::KeeperShuffleRight(), 1.0f}});
    return c;
}

std::shared_ptr<AnimatorController> HumanoidControllers::Kicker() {
    auto c = std::make_shared<AnimatorController>("Kicker");
    c->AddTrigger("IdleHit");
    c->AddTrigger("Hit");
    c->AddTrigger("RunBack");
    const int ready = c->AddState("IdleHit", HumanoidClips::KickerReady());
    const int kick = c->AddState("Hit", HumanoidClips::RunUpAndKick());
    const int back = c->AddState("RunBack", HumanoidClips::RunBack());
    c->AddAnyStateTransition(ready, {{ConditionMode::If, "IdleHit"}}, FADE);
    c->AddAnyStateTransition(back, {{ConditionMode::If, "RunBack"}}, FADE);
    // The kick is entered from the ready stance only, and no timed transition leaves it: "RunBack"
    // or "IdleHit" has to end it.
    c->AddTransition(ready, kick, {{ConditionMode::If, "Hit"}}, 0.1f);
    return c;
}

std::shared_ptr<AnimatorController> HumanoidControllers::Dancer() {
    auto c = std::make_shared<AnimatorController>("Dancer");
    c->AddFloat("DanceChance");
    c->AddTrigger("Idle");
    c->AddTrigger("Dance");
    const int idle = c->AddState("Idle", HumanoidClips::Idle());
    // No transition links one dance to another, so a further dance needs "Idle" first.
    AddDances(*c, idle);
    c->AddAnyStateTransition(idle, {{ConditionMode::If, "Idle"}}, FADE);
    return c;
}

std::shared_ptr<AnimatorController> HumanoidControllers::Npc() {
    auto c = std::make_shared<AnimatorController>("Npc");
    c->AddFloat("Chance");
    c->AddTrigger("Animation");
    std::vector<int> states{c->AddState("IdleOnce", HumanoidClips::IdleOnce())};
    for (int i = 0; i < HumanoidClips::DANCE_COUNT; ++i) {
        // The end event replaces the default so that the dances report their end just as the
        // single idle does.
        states.push_back(c->AddState("Dance" + std::to_string(i + 1),
                                     HumanoidClips::Dance(i, HumanoidClips::ANIMATION_ENDED)));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::vector<AnimatorCondition> conditions{{ConditionMode::If, "Animation"}};
        // Bounds rise by quarters and the last state has none: a "Chance" of 0.6 fails 0.25 and
        // 0.5, passes 0.75 and plays "Dance2". The order of `states` therefore sets which clip a
        // range picks, and the 0.25 step fits exactly four states.
        if (i + 1 < states.size()) {
            conditions.push_back({ConditionMode::Less, "Chance", static_cast<float>(i + 1) * 0.25f});
        }
        // Two draws running may pick the same clip, and the state must then be allowed to start
        // again from itself.
        c->AddAnyStateTransition(states[i], conditions, FADE).canTransitionToSelf = true;
    }
    return c;
}

std::shared_ptr<AnimatorController> HumanoidControllers::Showcase() {
    auto c = std::make_shared<AnimatorController>("Showcase");
    struct Step {
        std::shared_ptr<const AnimationClip> clip;
        float passes;
    };
    const std::vector<Step> steps = {
        {HumanoidClips::Idle(), 1.0f},
        {HumanoidClips::WalkForward(), 3.0f},
        {HumanoidClips::WalkRight(), 3.0f},
        {HumanoidClips::WalkBack(), 3.0f},
        {HumanoidClips::WalkLeft(), 3.0f},
        {HumanoidClips::Dance(0), 1.0f},
        {HumanoidClips::Dance(1), 1.0f},
        {HumanoidClips::Dance(2), 1.0f},
        {HumanoidClips::KeeperReady(), 2.0f},
        {HumanoidClips::KeeperShuffleLeft(), 5.0f},
        {HumanoidClips::KeeperShuffleRight(), 5.0f},
        {HumanoidClips::KickerReady(), 1.5f},
        {HumanoidClips::RunUpAndKick(), 1.6f},
        {HumanoidClips::RunBack(), 4.0f},
    };
    std::vector<int> states;
    for (const Step& step : steps) {
        states.push_back(c->AddState(step.clip->Name(), step.clip));
    }
    // `states` and `steps` share their indices, so each state leaves after its own step's
    // `passes`. The remainder closes the ring: with 14 steps, index 13 leads to 14 % 14 = 0, the
    // idle.
    for (std::size_t i = 0; i < states.size(); ++i) {
        AddExitTransition(*c, states[i], states[(i + 1) % states.size()], steps[i].passes);
    }
    return c;
}
