// One full headless game frame of a busy stage: the shipped example stage (goal, coins) on its
// ground, twelve animated defenders standing beside the ball's line, four moving obstacles on their
// tweens and bodies, the camera following, and the ball in flight on a kick curve; against the bare
// physics step of the same scene, measured in the same run (counter "frame_over_step").

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BallSettings.h"
#include "ball/BezieCurve.h"
#include "ball/CameraFollower.h"
#include "characters/AnimatorSwitch.h"
#include "characters/HumanoidRig.h"
#include "characters/ObstacleComponentTypes.h"
#include "characters/Ragdoll.h"
#include "characters/RagdollRig.h"
#include "characters/RagdollSettings.h"
#include "common/BallState.h"
#include "common/PoolManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int DEFENDERS = 12;
constexpr int GROUND_LAYER = 8;

// Owns the engine and the whole scene. Members are initialised in the order they are declared, so
// the engine exists before its systems are added, and both systems exist when the constructor body
// runs. A failed load sets error and returns before the ball is made, so the caller must check
// before it calls KickAgain.
struct BusyStage {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    Ball* ball = nullptr;
    // Used as it stands only if the loaded object has no Stage; otherwise the stage's own ball
    // position replaces it.
    engine::Vector3 ballStart{0.0f, 0.22f, 3.0f};
    std::string error;

    BusyStage() {
        // Component types are registered before any template is loaded, as templates name their
        // components by type.
        StageComponentTypes::Register();
        ObstacleComponentTypes::Register();
        engine::GameObject::Create("Pool").AddComponent<PoolManager>();
        engine::GameObject& ground = engine::GameObject::Create("Ground");
        ground.SetLayer(GROUND_LAYER);
        // The top of the box lies at y = 0, and along z it reaches from -15 to 45.
        ground.GetTransform().SetPosition(engine::Vector3(0, -0.5f, 15));
        ground.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(30, 1, 60));

        engine::TemplateResult stageTemplate = resources.Load("Stages/Field/Field_Example");
        if (!stageTemplate) {
            error = "the example stage did not load";
            return;
        }
        Stage* stage = stageTemplate.asset->Instantiate().GetComponent<Stage>();
        const std::vector<std::pair<std::string, engine::Vector3>> obstacles{
            {"Obstacles/ShuttleBlock", {0, 0, 8}},
            {"Obstacles/ShuttleBlock", {0, 0, 16}},
            {"Obstacles/CirclingBarrel", {-2, 0, 12}},
            {"Obstacles/CrossingCar", {0, 0, 22}},
        };
        for (const auto& [path, at] : obstacles) {
            engine::TemplateResult t = resources.Load(path);
            if (!t) {
                error = path + " did not load";
                return;
            }
            t.asset->Instantiate(at, engine::Quaternion(1, 0, 0, 0));
        }

        const std::optional<RagdollSettings> ragdoll = RagdollSettings::Load();
        const std::optional<BallSettings> ballSettings = BallSettings::Load();
        // Checked together before either is dereferenced below.
        if (!ragdoll || !ballSettings) {
            error = "the ragdoll or ball tuning did not load";
            return;
        }
        // Two files of six along the touch lines, clear of the ball's line down the middle.
        for (int i = 0; i < DEFENDERS; ++i) {
            // The integer division i / 2 puts defenders in pairs, even ones at x = -4.5 and odd
            // ones at 4.5. Pair 0 stands at z = 6 and the last, i = 10 and 11, at 6 + 3.5 * 5 =
            // 23.5.
            AddDefender(*ragdoll, engine::Vector3(i % 2 ? 4.5f : -4.5f, 0.0f, 6.0f + 3.5f * (i / 2)));
        }

        if (stage) {
            ballStart = stage->BallPosition();
        }
        ball = &Ball::Create(*ballSettings, ballStart);
        if (stage) {
            stage->SetBall(engine::Ref<Ball>(ball));
        }
        engine::GameObject& camera = engine::GameObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>();
        CameraFollower& follower = camera.AddComponent<CameraFollower>();
        follower.HandleBallCreated(*ball);
        follower.HandleLevelCreated(false);
        // Past the first frames, so sequences, animators and bodies are running.
        for (int i = 0; i < 30; ++i) {
            engine.Tick(1.0f / 60.0f);
        }
    }

    // The holder carries the animation switch and the ragdoll, while the figure below it carries
    // the animator. The figure must be built before AddBones, which works on it, and the resulting
    // bones are handed to the ragdoll before Play.
    void AddDefender(const RagdollSettings& settings, const engine::Vector3& at) {
        engine::GameObject& holder = engine::GameObject::Create("Enemy");
        holder.GetTransform().SetPosition(at);
        holder.GetTransform().SetEulerAngles(engine::Vector3(0, 180, 0));
        AnimatorSwitch& animation = holder.AddComponent<AnimatorSwitch>();
        Ragdoll& body = holder.AddComponent<Ragdoll>();
        body.SetSettings(settings);
        engine::GameObject& human = HumanoidRig::Build(RigPalette::Away(), "Human");
        human.GetTransform().SetParent(&holder.GetTransform(), false);
        animation.SetAnimator(&human.AddComponent<engine::Animator>());
        animation.Play();
        body.FillBones(RagdollRig::AddBones(human, settings.bones));
        body.Play({});
    }

    // Gives false for a missing ball or missing physics too. Any state other than
    // BeziePhysicsUpdate counts as a finished flight and leads to a new kick.
    bool Flying() const {
        const BallPhysics* physics = ball ? ball->BallPhysics() : nullptr;
        return physics && physics->CurrentBallState() == BallState::BeziePhysicsUpdate;
    }

    // A long, gently bent kick down the middle, taken again from the start whenever the last one ended.
    void KickAgain() {
        BezieCurve curve;
        curve.offsetForSecond = engine::Vector3(0.6f, 0.0f, 12.0f);
        curve.offsetForThird = engine::Vector3(0.0f, 0.0f, 24.0f);
        curve.yOffsetEnd = 0.6f;
        // Requires a ball, as there is no null check here.
        ball->SetBallOnNewStage(ballStart, false, 1);
        // One frame passes between placing the ball and kicking it. The caller pauses the timer,
        // so this frame is neither timed nor counted.
        engine.Tick(1.0f / 60.0f);
        ball->Shot(curve);
    }
};

void BM_GameFrame_12Defenders(benchmark::State& state) {
    engine::Log::SetConsole(false);
    BusyStage scene;
    if (!scene.error.empty() || !scene.ball) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr float FRAME = 1.0f / 60.0f;
    constexpr int STEPS = 300;
    // The engine's fixed step need not equal FRAME, so a frame may hold a different number of
    // physics steps than one. The ratio below compares a whole frame with a single step.
    const float step = engine::Time::FixedDeltaTime();
    // Measured before the first kick, so the baseline has the ball at rest. OnSimulate is called
    // directly, which leaves out the rest of the frame, and the time is averaged over 300 steps.
    const Clock::time_point stepStart = Clock::now();
    for (int i = 0; i < STEPS; ++i) {
        scene.world.OnSimulate(step);
    }
    const double stepSeconds = std::chrono::duration<double>(Clock::now() - stepStart).count() / STEPS;

    double frameSeconds = 0.0;
    std::int64_t frames = 0;
    std::int64_t flyingFrames = 0;
    for (auto _ : state) {
        if (!scene.Flying()) {
            // The kick and its extra frame stay out of the benchmark's time, and also out of
            // frameSeconds, whose clock starts further down.
            state.PauseTiming();
            scene.KickAgain();
            state.ResumeTiming();
        }
        // Timed by hand as well, because the ratio to the bare step is worked out inside this
        // function.
        const Clock::time_point start = Clock::now();
        scene.engine.Tick(FRAME);
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
        // Looked up after the tick, so the frame that ends a flight does not count. If a flight
        // ends in its 40th frame, 39 of 40 count, a share of 0.975.
        flyingFrames += scene.Flying() ? 1 : 0;
    }
    // Dividing by 1 when no frame ran gives 0 instead of a division by zero.
    const double perFrame = frameSeconds / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["bare_step_us"] = stepSeconds * 1e6;
    // A frame of 600 us against a step of 200 us gives 3. A step time of zero reports 0.
    state.counters["frame_over_step"] = stepSeconds > 0.0 ? perFrame / stepSeconds : 0.0;
    state.counters["ball_in_flight"] = frames > 0 ? static_cast<double>(flyingFrames) / frames : 0.0;
}
BENCHMARK(BM_GameFrame_12Defenders)->Unit(benchmark::kMicrosecond);

}
