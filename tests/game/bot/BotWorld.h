#pragma once

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BallSettings.h"
#include "ball/BezieControll.h"
#include "ball/CameraFollower.h"
#include "bot/BotPlayer.h"
#include "characters/HumanContent.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/ProfileHarness.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "profile/StatisticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bot_test {

/// One stage template played headless the way the level session will play it: the stage on a solid
/// ground (the bezie layer, as the level's combined ground is), the ball from the shipped tuning on
/// its start, the camera where the camera follower puts it, a screen-covering kick surface with the
/// shipped kick tuning, and the session's kick wiring (a valid release kicks the ball along the
/// released curve). The bot's physics runs by hand, one headless frame per `Frame()`.
class BotWorld {
public:
    static constexpr int GROUND_LAYER = 8;

    explicit BotWorld(const std::string& stagePath, std::uint64_t seed = 1) {
        engine::Random::InitState(seed);
        engine::Screen::SetSize(720, 1280);
        engine::Screen::SetDpiScale(1.0f);
        engine::Input::Reset();
        StageComponentTypes::Register();
        engine::GameObject::Create("Services").AddComponent<ServiceLocator>(GameServices::Registration());
        engine::GameObject::Create("DataModel").AddComponent<Managers::DataModelManager>();
        engine::GameObject::Create("Statistics").AddComponent<Managers::StatisticsManager>();
        engine::GameObject::Create("Pool").AddComponent<PoolManager>();
        // Defenders and keepers build their humans from the shipped skins at their first frame.
        humans = HumanContent::Load(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath()));
        if (!humans) {
            ADD_FAILURE() << "the human content does not load";
            return;
        }
        HumanContent::SetCurrent(humans.get());

        engine::TemplateResult loaded = resources.Load(stagePath);
        if (!loaded) {
            ADD_FAILURE() << loaded.error;
            return;
        }
        stageTemplate = loaded.asset;
        stage = stageTemplate->Instantiate().GetComponent<Stage>();
        if (!stage) {
            ADD_FAILURE() << stagePath << " has no Stage at its root";
            return;
        }
        HumanContent::SetCurrentStagesType(stage->Type());
        AddGround();

        std::optional<BallSettings> settings = BallSettings::Load();
        if (!settings) {
            ADD_FAILURE() << "ball tuning does not load";
            return;
        }
        ball = &Ball::Create(*settings, stage->BallPosition());
        stage->SetBall(engine::Ref<Ball>(ball));

        engine::GameObject& cam = engine::GameObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>().SetFieldOfView(52.0f);
        cam.GetTransform().SetEulerAngles({16, 0, 0});
        follower = &cam.AddComponent<CameraFollower>();
        follower->HandleBallCreated(*ball);
        follower->HandleLevelCreated(false);

        engine::ui::Canvas& canvas = engine::ui::Canvas::Create("GameScreen");
        engine::GameObject& surface = engine::GameObject::Create("KickSurface");
        surface.GetTransform().SetParent(&canvas.GetTransform(), false);
        engine::ui::RectTransform::Of(surface).SetSizeDelta(engine::Vector2(4000.0f, 4000.0f));
        surface.AddComponent<engine::ui::Image>();
        input = &surface.AddComponent<BezieControll>();

        kickWiring = BezieControll::OnShot.Subscribe([this](bool available, BezieControll::CurvePtr curve) {
            if (available && ball && curve) {
                ball->Shot(*curve);
            }
        });

        engine.RunFrames(1);
        // Made last, so it plays from the test's first frame on, with whatever the test added.
        bot = &engine::GameObject::Create("Bot").AddComponent<BotPlayer>();
        bot->SetGame({[this] { return input; }, [this] { return stage; }, [this] { return ball; }, {}});
        // The wiring above kicks at the release, with no run-up to time.
        bot->SetRunUpSeconds(0.0f);
    }
    ~BotWorld() {
        HumanContent::SetCurrent(nullptr);
        HumanContent::SetCurrentStagesType(StageType::Field);
        engine::Screen::SetSize(720, 1280);
    }
    BotWorld(const BotWorld&) = delete;
    BotWorld& operator=(const BotWorld&) = delete;

    bool Ready() const { return stage && ball && input && input->Settings(); }

    /// A solid box standing on the ground (a wall, a goalkeeper's reach).
    engine::BoxCollider& Wall(const engine::Vector3& center, const engine::Vector3& size) {
        engine::GameObject& go = engine::GameObject::Create("Wall");
        go.GetTransform().SetPosition(center);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }
    /// A person-sized capsule standing at `x`, `z` (a defender or a keeper).
    engine::CapsuleCollider& Person(const std::string& name, float x, float z) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition({x, 0.9f, z});
        auto& capsule = go.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        return capsule;
    }
    /// A keeper diving across the middle of the goal and three defenders across the straight line to
    /// it: what is left open are two narrow gaps beside the keeper.
    void AddKeeperAndDefenders() {
        const float goalZ = GoalZ();
        Wall({0.0f, 1.0f, goalZ - 0.5f}, {3.0f, 2.0f, 0.4f});
        Person("DefenderLeft", -1.0f, goalZ - 8.0f);
        Person("DefenderMiddle", 0.0f, goalZ - 9.0f);
        Person("DefenderRight", 1.0f, goalZ - 8.0f);
    }
    float GoalZ() const { return stage->FootballGoals().front()->GetTransform().Position().z; }

    /// A fresh copy of the stage in place of the played one (a stage completes only once), with the
    /// ball back on its start, as a continue rebuilds it.
    void RebuildStage() {
        engine::GameObject::Destroy(stage->GetGameObject());
        stage = stageTemplate->Instantiate().GetComponent<Stage>();
        stage->SetBall(engine::Ref<Ball>(ball));
        ball->SetBallOnNewStage(stage->BallPosition(), false, 1);
    }

    /// Lets the bot make one kick at `skill` and stop; the kick's outcome (TimedOut when the bot did
    /// not stop within 30 s).
    BotOutcome PlayOneKick(BotSkill skill = BotSkill::Exact) {
        std::optional<BotOutcome> outcome;
        bot->SetSkill(skill);
        bot->SetNextStep([&](BotOutcome o) {
            outcome = o;
            return BotAction::Stop();
        });
        EXPECT_TRUE(PlayUntilStopped());
        return outcome.value_or(BotOutcome::TimedOut);
    }

    /// Plays until the bot stops, at most `seconds` of game time; true when it stopped.
    bool PlayUntilStopped(float seconds = 30.0f) {
        return engine.RunUntil([this] { return bot->IsStopped(); }, seconds);
    }

    testing_profile::ProfileHarness profile;
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    engine::ui::EventSystem& events = engine.AddSystem<engine::ui::EventSystem>();
    Stage* stage = nullptr;
    Ball* ball = nullptr;
    BezieControll* input = nullptr;
    CameraFollower* follower = nullptr;
    BotPlayer* bot = nullptr;

private:
    std::shared_ptr<const engine::Template> stageTemplate;
    std::unique_ptr<HumanContent> humans;

    // The stage template is only the look; the level lays a solid ground under its stages.
    void AddGround() {
        engine::GameObject& ground = engine::GameObject::Create("Ground");
        ground.SetLayer(GROUND_LAYER);
        float width = 14.0f;
        float length = 30.0f;
        float centerZ = stage->BallPosition().z;
        if (engine::MeshRenderer* plane = stage->planeRenderer.Get()) {
            const engine::Bounds box = plane->WorldBounds();
            width = box.Size().x;
            length = box.Size().z;
            centerZ = box.center.z;
        }
        // Wider and longer than the plane, so a ball that misses rolls on and stops rather than falling.
        ground.GetTransform().SetPosition({0.0f, -0.5f, centerZ});
        ground.AddComponent<engine::BoxCollider>().SetSize({width + 40.0f, 1.0f, length + 40.0f});
    }

    engine::Connection kickWiring;
};

/// Every stage template shipped under content/resources/Stages, as resource paths.
std::vector<std::string> ShippedStageTemplates();

}
