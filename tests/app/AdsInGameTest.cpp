#include "app/GameScene.h"

#include "ads/AdvertisingManager.h"
#include "common/ServiceLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/FakeAppInfo.h"
#include "platform/IAdMediation.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingAudio.h"
#include "platform/ScriptedAdMediation.h"
#include "platform/ServicePump.h"
#include "services/SoundManager.h"
#include "shop/IShop.h"
#include "shop/TamroShopCategory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The engine systems the game scene needs and the platform services it reaches, over an in-memory
// store and a scripted ad mediation; the services in place before are put back afterwards.
class AdsInGameTest : public testing::Test {
protected:
    AdsInGameTest() {
        engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        services.store = &store;
        services.appInfo = &appInfo;
        services.adMediation = &mediation;
    }
    ~AdsInGameTest() override { services = previous; }

    engine::Engine engine;
    platform::MainThreadQueuePtr queue = engine.AddSystem<platform::ServicePump>().Queue();
    platform::MemoryKeyValueStore store;
    platform::FakeAppInfo appInfo{queue};
    platform::ScriptedAdMediation mediation{queue};
    platform::PlatformServices& services = platform::PlatformServices::Current();
    const platform::PlatformServices previous = services;
};

}

// The game scene over a scripted ad mediation: its advertising manager answers the shop's video
// unlock, holding game time while the video plays.
TEST_F(AdsInGameTest, TheShopsVideoUnlockPlaysThroughTheScenesAdvertising) {
    app::GameScene scene(store);
    scene.Build();
    engine.RunFrames(3);
    ASSERT_NE(Managers::AdvertisingManager::Instance(), nullptr);
    EXPECT_EQ(mediation.Calls().front(), "Init");

    mediation.SetRewardedAvailable(true);
    engine.RunFrames(1);
    Shop::IShop* shop = ServiceLocator::Instance()->Get<Shop::IShop>();
    ASSERT_NE(shop, nullptr);
    shop->Open();
    const auto videoSkins =
        shop->GetCategoryGoods(static_cast<int>(Shop::TamroShop::TamroShopCategory::BuyWithAds));
    ASSERT_FALSE(videoSkins.empty());
    bool unlocked = false;
    shop->Purchase(videoSkins.front(), [&](bool ok) { unlocked = unlocked || ok; });
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "game time stands still during the video";
    engine.RunFrames(5);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_NE(std::find(mediation.Calls().begin(), mediation.Calls().end(),
                        "ShowRewardedVideo:shop_unlock_for_ads"),
              mediation.Calls().end());
    shop->Close();
}

// An interstitial does not stop game time, so the music goes quiet under it only because the scene
// connects its sound manager to the platform's ad mediation.
TEST_F(AdsInGameTest, TheMusicGoesQuietUnderAnInterstitialOfTheScenesMediation) {
    platform::RecordingAudio audio;
    services.audio = &audio;
    const std::optional<SoundManager::Settings> tuning = SoundManager::Settings::Load();
    ASSERT_TRUE(tuning);
    app::GameScene scene(store);
    scene.Build();
    engine.RunFrames(60);
    ASSERT_EQ(audio.Music(), "menu_tune");
    EXPECT_NEAR(audio.MusicVolume(), tuning->musicVolume, 1e-4f);

    mediation.InterstitialOpened.Raise();
    engine.RunFrames(60);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_NEAR(audio.MusicVolume(), tuning->musicVolume * tuning->duckUnderAds, 1e-4f);
    mediation.InterstitialClosed.Raise();
    engine.RunFrames(60);
    EXPECT_NEAR(audio.MusicVolume(), tuning->musicVolume, 1e-4f);
}

// The banner's strip at the bottom of the play column is kept clear of the menu's buttons while it
// shows, on a portrait screen and on a letterboxed landscape one.
TEST_F(AdsInGameTest, TheBannerNeverCoversTheMenusButtons) {
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{720, 1280}, Case{960, 540}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        {
            app::GameScene scene(store);
            scene.Build();
            engine.RunFrames(120);
            Managers::AdvertisingManager* ads = Managers::AdvertisingManager::Instance();
            ASSERT_NE(ads, nullptr);
            ads->ShowBanner();
            engine.RunFrames(30);
            const float inset = ads->BannerInset();
            ASSERT_GT(inset, 0.0f) << "the banner shows";
            EXPECT_NEAR(inset, platform::StandardBannerPixels(engine::Screen::ViewWidth()), 0.01f);
            // Rectangles are those of the last layout pass, and headless nothing draws.
            engine::ui::Canvas::UpdateAll();
            for (const char* name : {"SettingsButton", "ShopButton"}) {
                SCOPED_TRACE(name);
                engine::GameObject* button = engine::ui::Canvas::FindElement(name);
                ASSERT_NE(button, nullptr);
                const engine::ui::Rect rect = engine::ui::RectTransform::Of(*button).ScreenRect();
                EXPECT_GE(rect.y, inset - 0.5f) << "the button's lower edge is above the banner";
                EXPECT_GE(rect.x, float(engine::Screen::ViewX())) << "the button stands in the play column";
            }
        }
        // The scene's objects go at the end of a frame.
        engine.RunFrames(2);
    }
    engine::Screen::SetSize(720, 1280);
}
