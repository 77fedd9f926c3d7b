/*
 * Drives the UI through a fixed series of level events and button clicks in a capture window, and
 * samples pixels of the captured frames to check that the screens are really drawn. The test makes
 * a new run for each window size; the run sends events to the manager, lets simulated time pass,
 * then takes a shot that is also written as a PNG. The steps form one chain: an event starts from
 * the screen that the step before it left behind, so moving or dropping a step changes what the
 * later ones see.
 */
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiScene.h"
#include "platform/sdl/SdlWindow.h"
#include "support/OffscreenGlTest.h"
#include "support/ScreenPixels.h"
#include "ui/CoinBar.h"
#include "ui/DeadScreen.h"
#include "ui/UiManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

using test_support::Bluish;
using test_support::FacePoint;
using test_support::Goldish;
using test_support::Greenish;
using test_support::Purplish;
using testing_ui::UiScene;
using Ui::ScreenType;
using Aspect = test_support::ScreenAspect;

namespace {

// The lightest pixel inside element `name` (its glyphs' fill, for a label).
test_support::Rgb Lightest(const engine::gfx::Image& image, const std::string& name) {
    test_support::Rgb best;
    engine::GameObject* element = engine::ui::Canvas::FindElement(name);
    // A missing element gives back the default colour, so a caller's brightness check has to
    // decide what that means.
    if (!element) {
        return best;
    }
    const engine::ui::Rect r = engine::ui::RectTransform::Of(*element).ScreenRect();
    // Walks the element's rectangle in steps of one pixel and ranks colours by the sum of their
    // channels: white at 765 beats a purple of 150, 60, 200 at 410. The comparison is strict, so
    // the first of equally bright pixels stays.
    for (float y = r.y; y < r.y + r.height; y += 1.0f) {
        for (float x = r.x; x < r.x + r.width; x += 1.0f) {
            const test_support::Rgb c = test_support::PixelAt(image, engine::Vector2(x, y));
            if (c.r + c.g + c.b > best.r + best.g + best.b) {
                best = c;
            }
        }
    }
    return best;
}

// Plays menu, game, win, end screen, next level, then an early and a late loss, the continue offer
// and the bonus end, at one window size; every screen is drawn, written and checked by its pixels.
class ScreensRun {
public:
    explicit ScreensRun(const Aspect& size) : aspect(size) {}

    void Play() {
        auto window = test_support::OpenCaptureWindow(aspect);
        if (!window) {
            // The skip macro returns from this method only, with gfx still null; the test that
            // called it has to ask whether it was skipped.
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        }
        // The window moves into the graphics system here, so the local must not be used
        // afterwards. Capturing is switched on before any shot, because Shot reads the captured
        // frame.
        gfx = &ui.scene.engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetCaptureFrames(true);
        ui.scene.engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
        ui.progress.lastCompletedLevel = 6;
        Ui::UiManager& manager = ui.Create();
        manager.LevelManager_OnLevelCreated(3, 7, false);
        Ui::UiWallet::AddCoins(240.0f);
        ui.Run(1.0f);
        const engine::gfx::Image menu = Shot("menu");
        EXPECT_TRUE(Bluish(test_support::PixelAt(menu, FacePoint("SettingsButton"))));
        EXPECT_TRUE(Goldish(test_support::PixelAt(menu, engine::Vector2(manager.CoinPosition()))));
        // Runs while the menu is still up, since the menu shot serves as its baseline and the
        // later events change the screen.
        ExpectSmallSparkle(manager, menu);

        manager.Level_OnGameStart();
        ui.Run(1.0f);
        manager.Level_OnStageCompleted(0);
        ui.Run(0.5f);
        Shot("game");
        // The progress is raised from 6 to 7 before the event, so that the manager already sees
        // the level as completed while it handles it.
        ui.progress.lastCompletedLevel = 7;
        manager.Level_OnLevelComplete(false, 35);
        ui.Run(2.5f);
        const engine::gfx::Image end = Shot("end");
        EXPECT_TRUE(Greenish(test_support::PixelAt(end, FacePoint("NextLevelButton"))));
        EXPECT_TRUE(ui.Click("NextLevelButton"));
        // The short wait catches a frame between the click and the return to the menu; the three
        // seconds after it leave time for that return.
        ui.Run(0.35f);
        Shot("end_paying");
        ui.Run(3.0f);
        EXPECT_EQ(ui.Current(), ScreenType::Menu);

        manager.Level_OnGameStart();
        ui.Run(1.0f);
        // With one stage done the loss must lead to the plain restart button. The second loss
        // below has two stages done and must lead to the continue offer instead.
        ui.progress.stage = 1;
        ui.progress.stagesDone = 1;
        manager.Level_OnLevelLosed();
        ui.Run(1.5f);
        const engine::gfx::Image restart = Shot("restart");
        EXPECT_TRUE(Greenish(test_support::PixelAt(restart, FacePoint("RestartButton"))));
        EXPECT_TRUE(ui.Click("RestartButton"));
        ui.Run(1.0f);

        manager.Level_OnGameStart();
        ui.Run(1.0f);
        ui.progress.stage = 2;
        ui.progress.stagesDone = 2;
        manager.Level_OnLevelLosed();
        ui.Run(3.0f);
        const engine::gfx::Image dead = Shot("dead");
        auto* deadScreen = ui.Screen<Ui::DeadScreen>();
        ASSERT_NE(deadScreen, nullptr);
        // Screen y grows upwards here, so 0.96 of the height lies just under the top edge: for a
        // ring 200 high, 192 above its bottom, on the band rather than in the hollow middle.
        const engine::ui::Rect ring =
            engine::ui::RectTransform::Of(deadScreen->TimerImage()->GetGameObject()).ScreenRect();
        // Top of the ring, where the time left starts sweeping.
        const engine::Vector2 ringTop(ring.x + ring.width * 0.5f, ring.y + ring.height * 0.96f);
        EXPECT_TRUE(Purplish(test_support::PixelAt(dead, ringTop)));
        EXPECT_TRUE(Purplish(test_support::PixelAt(dead, FacePoint("ContinueButton"))));
        // The way out reads as plainly as the offer: white glyphs once it has faded in.
        ui.Run(1.0f);
        const test_support::Rgb thanks = Lightest(Shot("dead_no_thanks"), "RestartText");
        // Testing the smallest channel asks for white and not merely for something bright: 255,
        // 255, 200 fails although its sum is high.
        EXPECT_GT(std::min({thanks.r, thanks.g, thanks.b}), 235)
            << thanks.r << " " << thanks.g << " " << thanks.b;
        // About four seconds have run since the loss, and the timed offer must still take the
        // click and bring the game back.
        EXPECT_TRUE(ui.Click("ContinueButton"));
        ui.Run(1.0f);
        EXPECT_EQ(ui.Current(), ScreenType::Game);

        manager.Level_OnLevelComplete(true, 20);
        ui.Run(2.5f);
        const engine::gfx::Image bonus = Shot("bonus_end");
        EXPECT_TRUE(Purplish(test_support::PixelAt(bonus, FacePoint("AdsX5Button"))));
        manager.SHOW_TEST_SCREEN(ScreenType::Debug);
        ui.Run(1.0f);
        Shot("debug");
    }

private:
    // A landing coin sparkles around the counter's coin, never covering the counter: while the
    // sparkle plays, the gold that appears beyond the coin's rim (the bar's bounce moves and grows the
    // coin a little) stays under the coin's own square, where a solid gold disc of the effect's size
    // comes to more than twice that.
    void ExpectSmallSparkle(Ui::UiManager& manager, const engine::gfx::Image& before) {
        const engine::ui::Rect icon = test_support::ElementRect("CoinIcon");
        const engine::Vector2 centre = manager.CoinPosition();
        // The coin's own edge is at 0.5 of its width from the centre, so 0.62 leaves a margin for
        // the bounce. A coin 50 wide gives a rim of 31, a scan reaching 90 to every side and a
        // limit of 2500 gold pixels.
        const float rim = icon.width * 0.62f;
        const float reach = icon.width * 1.8f;
        const auto goldBeyondRim = [&](const engine::gfx::Image& image) {
            int count = 0;
            for (float y = centre.y - reach; y <= centre.y + reach; y += 1.0f) {
                for (float x = centre.x - reach; x <= centre.x + reach; x += 1.0f) {
                    const engine::Vector2 at(x, y);
                    const test_support::Rgb c = test_support::PixelAt(image, at);
                    // Gold needs red well above blue: 255, 200, 60 passes with a gap of 195, while
                    // white has a gap of 0 and drops out.
                    const bool gold = c.r > 200 && c.g > 140 && c.r - c.b > 90;
                    count += gold && glm::length(at - centre) > rim ? 1 : 0;
                }
            }
            return count;
        };
        // Gold that already lies beyond the rim at rest is subtracted below, so that only what the
        // sparkle adds is counted.
        const int resting = goldBeyondRim(before);
        manager.GetCoinBar()->CoinCollected();
        int most = 0;
        // Shot advances the scene by one step, so these are six consecutive frames, and the
        // largest of them counts, not their sum. They share one file name, so the PNG left on disk
        // is the last frame.
        for (int frame = 0; frame < 6; ++frame) {
            most = std::max(most, goldBeyondRim(Shot("coin_sparkle")) - resting);
        }
        EXPECT_LT(most, static_cast<int>(icon.width * icon.height))
            << "gold pixels beyond the coin's rim while it sparkles, coin " << icon.width << " px wide";
        ui.Run(1.0f);
    }

    // Runs one more step first, so the picture shows the state after that step and a shot costs a
    // little simulated time. The aspect's name in the file name, as in menu_9x16.png, keeps the
    // four runs from overwriting one another.
    engine::gfx::Image Shot(const std::string& screen) {
        ui.Run(UiScene::DT);
        engine::gfx::Image frame = gfx->CapturedFrame();
        EXPECT_GT(frame.width, 0) << screen;
        const std::filesystem::path folder = std::filesystem::current_path() / "screens";
        std::filesystem::create_directories(folder);
        engine::gfx::WritePng(frame, (folder / (screen + "_" + aspect.name + ".png")).string());
        return frame;
    }

    Aspect aspect;
    UiScene ui;
    // Set by Play and not owned here; the system belongs to the engine inside `ui`.
    engine::gfx::GfxSystem* gfx = nullptr;
};

TEST(ScreensVisualTest, EveryScreenReadsAtThreeAspects) {
    for (const Aspect& aspect : {Aspect{"9x16", 540, 960}, Aspect{"9x19.5", 540, 1170},
                                 Aspect{"3x4", 720, 960}, Aspect{"landscape", 960, 540}}) {
        SCOPED_TRACE(aspect.name);
        // The run is a temporary, so its scene and window are gone before the next size begins and
        // no UI state carries over.
        ScreensRun(aspect).Play();
        // A skip inside Play ends only Play, so the loop has to stop here itself instead of trying
        // the other sizes.
        if (testing::Test::IsSkipped()) {
            return;
        }
    }
}

}
