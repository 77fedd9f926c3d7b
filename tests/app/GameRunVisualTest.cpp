#include "app/GameScene.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "bot/BotPlayer.h"
#include "bot/SwipeGesture.h"
#include "bot/SwipeSolver.h"
#include "common/BallState.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/FakeAppInfo.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ScriptedAdMediation.h"
#include "platform/ServicePump.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "support/OffscreenGlTest.h"
#include "support/ScreenPixels.h"
#include "support/WindowedGameScene.h"
#include "ui/BasePopup.h"
#include "ui/BuyHumanPopup.h"
#include "ui/DeadScreen.h"
#include "ui/PopupManager.h"
#include "ui/UiManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using test_support::Bluish;
using test_support::FacePoint;
using test_support::Goldish;
using test_support::Greenish;
using test_support::Purplish;
using Ui::ScreenType;
using Aspect = test_support::ScreenAspect;

namespace {

std::string Describe(const test_support::Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A point of the stage bar's first cap, the current level's, beside its number.
engine::Vector2 CapPoint() {
    const engine::ui::Rect r = test_support::ElementRect("BeginStage");
    return engine::Vector2(r.x + r.width * 0.25f, r.y + r.height * 0.5f);
}

// The game scene in a real off-screen window, played as a player plays it: every tap and swipe is a
// mouse event given to the window (so it goes through the window's event poll, the engine's input and
// the UI event system), the controller's B is a controller event, and the swipes are the bot's
// solver's. It goes menu, game (mid-aim), win, end screen, the skin offer (closed with B), the next
// level's menu, an early loss with its restart screen, then levels until one of three stages, lost on
// its third: the dead screen and a continue. Every screen is written to "run/<screen>_<aspect>.png" in
// the build folder and checked by its pixels.
class GameRun {
public:
    static constexpr float DT = 1.0f / 60.0f;
    /// How a kick ended: a goal, a lost level, or the run itself went wrong (already reported).
    enum class Outcome { Scored, Lost, Broken };

    explicit GameRun(const Aspect& size) : game(size) {}

    void Play() {
        if (!game.Open()) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        ads = std::make_unique<platform::ScriptedAdMediation>(game.queue);
        game.Build(*ads);
        engine::Connections watch;
        watch += Stage::OnStageCompleted.Subscribe([this](Stage&) { ++goals; });
        watch += Level::OnLevelLosed.Subscribe([this] { ++losses; });
        watch += Level::OnLevelComplete.Subscribe([this](bool, int) { ++wins; });
        ASSERT_TRUE(RunUntil([this] { return CanKick() && Showing(ScreenType::Menu); }, 10.0f));
        ads->SetRewardedAvailable(true);
        // Enough coins that the first win is followed by the offer of a skin.
        Managers::StatisticsManager::Instance()->UserProfileModel()->UpdateWallet<Profile::CoinCurrency>(
            5000.0f);
        RunUntil([] { return false; }, 0.5f);

        const engine::gfx::Image menu = Shot("menu");
        ExpectColour(menu, FacePoint("ShopButton"), Bluish, "the skins button");
        ExpectColour(menu, Ui::UiManager::Instance()->CoinPosition(), Goldish, "the coin counter's icon");

        // Level 1, kicked stage by stage; the first swipe is looked at while the finger drags.
        LevelManager& manager = *scene->GetLevelManager();
        ASSERT_TRUE(ScoreStages(manager.CurrentStagesCount(), "game")) << "level 1";
        ASSERT_TRUE(RunUntil([this] { return wins == 1; }, 5.0f)) << "level 1 was won";
        ASSERT_TRUE(WaitToTap("NextLevelButton")) << "the end screen's next button";
        EXPECT_TRUE(Showing(ScreenType::End));
        const engine::gfx::Image end = Shot("end");
        ExpectColour(end, FacePoint("NextLevelButton"), Greenish, "the next button");
        ExpectColour(end, Ui::UiManager::Instance()->CoinPosition(), Goldish, "the coin counter's icon");
        ASSERT_TRUE(Tap("NextLevelButton"));

        // The coins land, then the offer of a skin opens over the menu; the controller's B declines.
        ASSERT_TRUE(WaitToTap(Ui::BuyHumanPopup::NEXT_BUTTON)) << "the skin offer's way out";
        const engine::gfx::Image offer = Shot("offer");
        ExpectColour(offer, FacePoint(Ui::BuyHumanPopup::BUY_BUTTON), Goldish, "the offer's price button");
        PushControllerButton(SDL_CONTROLLER_BUTTON_B);
        ASSERT_TRUE(RunUntil([&] { return manager.LastCompletedLevel() == 1 && CanKick(); }, 10.0f))
            << "B closed the offer and the next level came";
        EXPECT_EQ(Ui::PopupManager::Instance()->TopPopup(), nullptr);
        ASSERT_TRUE(RunUntil([this] { return Showing(ScreenType::Menu); }, 2.0f));
        RunUntil([] { return false; }, 0.5f);
        const engine::gfx::Image next = Shot("menu_next");
        ExpectColour(next, FacePoint("ShopButton"), Bluish, "the skins button");
        ExpectColour(next, CapPoint(), Greenish, "the stage bar's level cap");

        // Level 2 lost early: a kick wide of the goal on its second stage brings the restart screen.
        ASSERT_GE(manager.CurrentStagesCount(), 2);
        ASSERT_TRUE(ScoreStages(1, ""));
        ASSERT_EQ(Kick(false, ""), Outcome::Lost);
        ASSERT_TRUE(WaitToTap("RestartButton")) << "the restart screen's button";
        EXPECT_TRUE(Showing(ScreenType::Restart));
        const engine::gfx::Image restart = Shot("restart");
        ExpectColour(restart, FacePoint("RestartButton"), Greenish, "the restart button");
        ASSERT_TRUE(Tap("RestartButton"));
        ASSERT_TRUE(ReachMenu()) << "the restart led back to the menu";

        // Levels are won until one has three stages; there the third is missed, after two goals.
        for (int played = 0; manager.CurrentStagesCount() < 3; ++played) {
            ASSERT_LT(played, 4) << "no level of three stages came";
            SCOPED_TRACE("level " + std::to_string(manager.LastCompletedLevel() + 1));
            ASSERT_TRUE(ScoreStages(manager.CurrentStagesCount(), ""));
            ASSERT_TRUE(Tap("NextLevelButton"));
            ASSERT_TRUE(ReachMenu());
        }
        const int deadLevel = manager.LastCompletedLevel();
        ASSERT_TRUE(ScoreStages(2, ""));
        ASSERT_EQ(Kick(false, ""), Outcome::Lost);
        ASSERT_TRUE(WaitToTap("ContinueButton")) << "the dead screen's continue offer";
        EXPECT_TRUE(Showing(ScreenType::Dead));
        const engine::gfx::Image dead = Shot("dead");
        const auto* deadScreen = dynamic_cast<Ui::DeadScreen*>(Ui::UiManager::Instance()->CurrentScreen());
        ASSERT_NE(deadScreen, nullptr);
        const engine::ui::Rect ring =
            engine::ui::RectTransform::Of(deadScreen->TimerImage()->GetGameObject()).ScreenRect();
        // The top of the ring, where the time left starts sweeping.
        ExpectColour(dead, engine::Vector2(ring.x + ring.width * 0.5f, ring.y + ring.height * 0.96f),
                     Purplish, "the countdown ring");
        ExpectColour(dead, FacePoint("ContinueButton"), Purplish, "the continue button");
        ASSERT_TRUE(Tap("ContinueButton"));

        // The video pays out and the ball waits on the same stage for the next kick.
        ASSERT_TRUE(RunUntil([this] { return CanKick() && Showing(ScreenType::Game); }, 10.0f))
            << "the continue put the ball back";
        EXPECT_EQ(manager.CurrentStageNumber(), 2);
        EXPECT_EQ(manager.LastCompletedLevel(), deadLevel);
        const engine::gfx::Image continued = Shot("continued");
        ExpectColour(continued, CapPoint(), Greenish, "the stage bar's level cap");
    }

private:
    bool RunUntil(const std::function<bool()>& condition, float seconds) {
        for (float t = 0.0f; t < seconds; t += DT) {
            if (condition()) {
                return true;
            }
            engine.Tick(DT);
        }
        return condition();
    }

    // Runs until the menu waits for a kick, closing with the controller's B every popup on the way
    // (the offers between levels) once its way out takes taps.
    bool ReachMenu() {
        const bool reached = RunUntil(
            [this] {
                const Ui::BasePopup* popup = Ui::PopupManager::Instance()->TopPopup();
                engine::ui::Button* back = popup ? popup->BackButton() : nullptr;
                if (back && BotPlayer::CanTap(back->GetGameObject())) {
                    PushControllerButton(SDL_CONTROLLER_BUTTON_B);
                }
                return CanKick() && Showing(ScreenType::Menu);
            },
            15.0f);
        if (!reached) {
            const Ui::BasePopup* popup = Ui::PopupManager::Instance()->TopPopup();
            ADD_FAILURE() << "no menu: screen " << static_cast<int>(ShownType()) << ", popup "
                          << (popup ? static_cast<int>(popup->GetPopupType()) : -1);
        }
        return reached;
    }

    static ScreenType ShownType() {
        const Ui::UiManager* ui = Ui::UiManager::Instance();
        const Ui::BaseScreen* screen = ui ? ui->CurrentScreen() : nullptr;
        return screen ? screen->GetScreenType() : ScreenType::None;
    }

    bool Showing(ScreenType type) const {
        const Ui::UiManager* ui = Ui::UiManager::Instance();
        const Ui::BaseScreen* screen = ui ? ui->CurrentScreen() : nullptr;
        return screen && screen->GetScreenType() == type && events->Enabled();
    }

    Stage* CurrentStage() const {
        const Level* level = scene->GetLevel();
        const LevelManager* manager = scene->GetLevelManager();
        if (!level || !manager) {
            return nullptr;
        }
        const auto index = static_cast<std::size_t>(manager->CurrentStageNumber());
        return index < level->CurrentStages().size() ? level->CurrentStages()[index].Get() : nullptr;
    }

    bool CanKick() const {
        const Level* level = scene->GetLevel();
        const Ball* ball = level ? level->CurrentBall() : nullptr;
        return ball && level->IsShotAvailable() && !level->IsStageCompleted() && ball->BallPhysics() &&
               ball->BallPhysics()->CurrentBallState() == BallState::PrepareShot && events->Enabled() &&
               CurrentStage();
    }

    // One mouse event as the window reports it: window points, y down from the top.
    void PushMouse(Uint32 type, const engine::Vector2& screen) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(screen.x + 0.5f);
        const int y = static_cast<int>(static_cast<float>(aspect.height) - screen.y + 0.5f);
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = 0;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static void PushControllerButton(SDL_GameControllerButton button) {
        // No controller need be attached: the window takes the press of any controller it is told of.
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 4242;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Waits until a player could tap `name`: shown, uncovered, interactable, input on.
    bool WaitToTap(const std::string& name) {
        return RunUntil(
            [&] {
                engine::GameObject* target = BotPlayer::FindShown(name);
                return target && BotPlayer::CanTap(*target);
            },
            12.0f);
    }

    // A tap on the middle of `name`: the button goes down in one frame and up in the next.
    bool Tap(const std::string& name) {
        if (!WaitToTap(name)) {
            return false;
        }
        const engine::Vector2 at = engine::ui::EventSystem::CenterOf(*BotPlayer::FindShown(name));
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        engine.Tick(DT);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        engine.Tick(DT);
        return true;
    }

    // The swipe of a kick: the solver's scoring one, or with `score` false one that misses the goal
    // wide. With `shot` set, the frame halfway through the drag is written under that name.
    Outcome Kick(bool score, const std::string& shot) {
        if (!RunUntil([this] { return CanKick(); }, 10.0f)) {
            ADD_FAILURE() << "no kick was allowed";
            return Outcome::Broken;
        }
        const Stage& stage = *CurrentStage();
        const BallPhysics& ball = *scene->GetLevel()->CurrentBall()->BallPhysics();
        const SwipeSolver solver(*scene->KickInput(), engine::Camera::Main());
        std::optional<Swipe> swipe;
        std::vector<SwipeCell>& missed = missedSwipes[stage.GetGameObject().Name()];
        SwipeCell cell;
        if (score) {
            const SwipePlan plan = solver.Solve(stage, ball, missed);
            if (!plan.prediction.scores) {
                ADD_FAILURE() << "the solver found no scoring swipe";
                return Outcome::Broken;
            }
            swipe = plan.swipe;
            cell = plan.cell;
        } else {
            for (const engine::Vector2 wide : {engine::Vector2(0.45f, 0.2f), engine::Vector2(-0.45f, 0.2f),
                                               engine::Vector2(0.3f, 0.1f), engine::Vector2(-0.3f, 0.1f)}) {
                const SwipePrediction prediction = solver.Predict(stage, ball, wide);
                if (prediction.isShotAvailable && !prediction.scores) {
                    swipe = solver.SwipeFor(ball, wide);
                    break;
                }
            }
            if (!swipe) {
                ADD_FAILURE() << "no swipe misses this stage";
                return Outcome::Broken;
            }
        }
        const SwipeGesture gesture = SwipeGesture::Build(*swipe, BotSkill::Exact, events->DragThreshold());
        const int goalsBefore = goals;
        const int lossesBefore = losses;
        for (const std::vector<PointerStep>& steps : gesture.frames) {
            const bool releases = std::any_of(steps.begin(), steps.end(), [](const PointerStep& step) {
                return step.kind == PointerStep::Kind::Up;
            });
            if (releases && !shot.empty()) {
                // The finger rests at the end of its drag a moment, as the player takes aim.
                RunUntil([] { return false; }, 0.6f);
                const engine::gfx::Image aiming = Shot(shot);
                EXPECT_EQ(ShownType(), ScreenType::Game) << "the game screen shows while the player aims";
                ExpectColour(aiming, CapPoint(), Greenish, "the stage bar's level cap");
            }
            for (const PointerStep& step : steps) {
                PushMouse(step.kind == PointerStep::Kind::Down ? SDL_MOUSEBUTTONDOWN
                          : step.kind == PointerStep::Kind::Up ? SDL_MOUSEBUTTONUP
                                                               : SDL_MOUSEMOTION,
                          step.position);
            }
            engine.Tick(DT);
        }
        if (!RunUntil([&] { return goals > goalsBefore || losses > lossesBefore; }, 20.0f)) {
            ADD_FAILURE() << "the kick neither scored nor lost";
            return Outcome::Broken;
        }
        if (goals > goalsBefore) {
            return Outcome::Scored;
        }
        if (score) {
            missed.push_back(cell);
        }
        return Outcome::Lost;
    }

    // Scores the current level's stages until `stage` of them are done in one attempt. A kick the
    // solver misjudged loses the level, as a player's miss would: the player restarts from the screen
    // that comes and aims elsewhere on that stage next time.
    bool ScoreStages(int stage, const std::string& shot) {
        const LevelManager& manager = *scene->GetLevelManager();
        for (int kicks = 0; kicks < 12; ++kicks) {
            const int before = manager.CurrentStageNumber();
            if (before >= stage) {
                return true;
            }
            switch (Kick(true, kicks == 0 ? shot : "")) {
            case Outcome::Scored:
                if (before + 1 == stage) {
                    return true;
                }
                break;
            case Outcome::Lost:
                if (!Tap("RestartButton") || !ReachMenu()) {
                    return false;
                }
                break;
            case Outcome::Broken:
                return false;
            }
        }
        ADD_FAILURE() << "twelve kicks did not score " << stage << " stages";
        return false;
    }

    engine::gfx::Image Shot(const std::string& screen) { return game.Shot("run", screen, DT); }

    static void ExpectColour(const engine::gfx::Image& image, const engine::Vector2& at,
                             bool (*test)(const test_support::Rgb&), const std::string& what) {
        const test_support::Rgb c = test_support::PixelAt(image, at);
        EXPECT_TRUE(test(c)) << what << " at " << at.x << "," << at.y << " reads " << Describe(c);
    }

    // The mediation outlives the scene built over it.
    std::unique_ptr<platform::ScriptedAdMediation> ads;
    test_support::WindowedGameScene game;
    const Aspect& aspect = game.aspect;
    engine::Engine& engine = game.engine;
    engine::ui::EventSystem*& events = game.events;
    std::unique_ptr<app::GameScene>& scene = game.scene;
    std::map<std::string, std::vector<SwipeCell>> missedSwipes;
    int goals = 0;
    int losses = 0;
    int wins = 0;
};

TEST(GameRunVisualTest, ARunPlayedByPointerEventsShowsEveryScreenAtThreeAspects) {
    for (const Aspect& aspect :
         {Aspect{"9x16", 540, 960}, Aspect{"9x19.5", 540, 1170}, Aspect{"3x4", 720, 960}}) {
        SCOPED_TRACE(aspect.name);
        GameRun(aspect).Play();
        if (testing::Test::IsSkipped()) {
            return;
        }
    }
}

}
