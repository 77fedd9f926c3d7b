/*
 * Checks which sounds the game's events produce, using a recording audio output that keeps effect
 * names, volumes and pitches as well as the current music. The fixture builds a sound manager,
 * connects it to the level and screen events, and offers helpers that raise those static events
 * directly, so no level, ball or screen has to run. Effects are recorded as soon as an event is
 * raised, while music volume changes need engine ticks. The last test covers the tuning file's
 * parser.
 */
#include "services/SoundManager.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "levels/BonusStage.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelSounds.h"
#include "levels/Stage.h"
#include "platform/MainThreadQueue.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingAudio.h"
#include "platform/ScriptedAdMediation.h"
#include "services/ButtonTaptic.h"
#include "services/PlayerSettings.h"
#include "services/SoundBank.h"
#include "shop/UnlockManager.h"
#include "support/EventTestHook.h"
#include "ui/DeadScreen.h"
#include "ui/GameKeyPopup.h"
#include "ui/MenuScreen.h"
#include "ui/PopupManager.h"
#include "ui/PrizePopup.h"
#include "ui/UiManager.h"
#include "ui/UiSounds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The bank is loaded once, on first use, and shared by every test in the process; being const, it
// cannot carry changes from one test to the next.
std::shared_ptr<const SoundBank> GameSounds() {
    static const auto bank = std::make_shared<const SoundBank>(SoundBank::Load());
    return bank;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        previous = platform::PlatformServices::Current();
        // The store and the audio output are installed before the manager is created, so its
        // opening music already goes to the recorder.
        platform::PlatformServices::Current().store = &store;
        platform::PlatformServices::Current().audio = &audio;
        engine::Log::SetConsole(false);
        engine.AddSystem<engine::PhysicsWorld>();
        sounds = &engine::GameObject::Create("Sounds").AddComponent<SoundManager>(GameSounds(),
                                                                                  SoundManager::Settings{});
        // These two connections route the static level and screen events to this manager; without
        // them the raises below would play nothing.
        LevelSounds::Connect(*sounds);
        Ui::UiSounds::Connect(*sounds);
        engine::GameObject& buttonObject = engine::GameObject::Create("Play");
        button = &buttonObject.AddComponent<engine::ui::Button>();
        buttonObject.AddComponent<ButtonTaptic>();
        // Drops whatever effects the set-up recorded. The current music is not lost: the music
        // test expects "menu_tune" right at its start.
        audio.Clear();
    }
    ~SoundManagerTest() override {
        // The time scale is global and the music test sets it to 0, so it is put back for the
        // tests that follow.
        engine::Time::SetTimeScale(1.0f);
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
    }

    // A collider on a new object, tagged `tag`, under `parent` when given.
    engine::Collider& ColliderOn(const std::string& tag, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine::GameObject::Create("Thing");
        object.SetTag(tag);
        if (parent) {
            object.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        return object.AddComponent<engine::BoxCollider>();
    }
    // Reports a contact as the ball would, without simulating one. Which sound follows depends
    // only on the collider's tag and its parents.
    void Collide(engine::Collider& other) {
        engine::EventTestHook::Raise(BallPhysics::OnBallCollided, other);
    }
    void Kick() { engine::EventTestHook::Raise(Ball::OnShot); }
    // Announces an aimed swipe whose curve reaches `reach` along z. It plays nothing itself; the
    // reach affects the Kick that follows.
    void Swipe(float reach) {
        auto curve = std::make_shared<BezieCurve>();
        curve->offsetForThird = engine::Vector3(0.0f, 0.0f, reach);
        engine::EventTestHook::Raise(BezieControll::OnShot, true, BezieControll::CurvePtr(curve));
    }
    void Goal(int stageIndex = 0) {
        engine::EventTestHook::Raise(Level::OnStageCompleted, stageIndex, std::string("Stage"));
    }
    // Announces level 1 with no stages; only the bonus flag differs between calls.
    void NewLevel(bool isBonus) {
        engine::EventTestHook::Raise(LevelManager::OnLevelCreated, std::vector<engine::Ref<Stage>>{}, 1,
                                     isBonus);
    }
    // The volumes of the cheers alone, in the order played, leaving out the "goal" effect that
    // sounds with each one.
    std::vector<float> CheerVolumes() const {
        std::vector<float> cheers;
        for (const auto& e : audio.Effects()) {
            if (e.name == "cheer") {
                cheers.push_back(e.volume);
            }
        }
        return cheers;
    }
    // Advances in steps of 0.02 s, so Run(1.0f) makes 50 ticks. The 1e-4 margin keeps rounding in
    // the sum from adding one more.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Tick(0.02f);
        }
    }

    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    platform::RecordingAudio audio;
    platform::PlatformServices previous;
    SoundManager* sounds = nullptr;
    engine::ui::Button* button = nullptr;
};

}

TEST_F(SoundManagerTest, EachGameEventPlaysItsEffect) {
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.AddComponent<FootballGoal>();
    // Under an object with a FootballGoal, the "Barbells" tag means the post and another tag the
    // net. The same "Untagged" without a goal above it is an obstacle.
    engine::Collider& post = ColliderOn("Barbells", &goal);
    engine::Collider& net = ColliderOn("Untagged", &goal);
    engine::Collider& defender = ColliderOn("character");
    engine::Collider& cone = ColliderOn("Untagged");
    engine::Collider& otherBall = ColliderOn("ball");
    Coin& coin = engine::GameObject::Create("Coin").AddComponent<Coin>();
    engine::Event<> popupOpened;
    // ConnectEffect ties an effect to an event that the manager does not know by itself, here a
    // local one.
    sounds->ConnectEffect(popupOpened, SoundManager::Effect::Popup);
    // Each row raises one event and lists the exact effects in order. An empty list means silence:
    // contact with another ball and the menu being shown play no effect.
    const struct {
        const char* event;
        std::function<void()> raise;
        Names played;
    } cases[] = {
        {"kick", [&] { Kick(); }, {"kick"}},
        {"post", [&] { Collide(post); }, {"hit_post"}},
        {"net", [&] { Collide(net); }, {"hit_net"}},
        {"defender", [&] { Collide(defender); }, {"hit_defender"}},
        {"obstacle", [&] { Collide(cone); }, {"hit_obstacle"}},
        {"another ball", [&] { Collide(otherBall); }, {}},
        {"goal", [&] { Goal(); }, {"goal", "cheer"}},
        {"coin", [&] { engine::EventTestHook::Raise(Coin::OnCoinCollected, coin); }, {"coin"}},
        {"key", [&] { engine::EventTestHook::Raise(Stage::OnGameKeyCollected); }, {"key"}},
        {"level lost", [&] { engine::EventTestHook::Raise(Level::OnLevelLosed); }, {"loss"}},
        {"coin landed", [&] { engine::EventTestHook::Raise(Ui::UiManager::OnCoinEndFlying); }, {"coin"}},
        {"skip video", [&] { engine::EventTestHook::Raise(Ui::UiManager::OnSkip); }, {"button"}},
        {"button",
         [&] {
             // The click goes through the real button, so the sound depends on the ButtonTaptic
             // that the fixture added to it.
             engine::ui::PointerEventData data;
             button->OnPointerClick(data);
         },
         {"button"}},
        {"popup", [&] { popupOpened.Raise(); }, {"popup"}},
        {"popup opened", [&] { engine::EventTestHook::Raise(Ui::PopupManager::OnPopupShow); }, {"popup"}},
        {"chest opened",
         [&] { engine::EventTestHook::Raise(Ui::GameKeyPopup::OnChestButton); },
         {"chest_open"}},
        {"gift opened", [&] { engine::EventTestHook::Raise(Ui::PrizePopup::OnOpenPrize); }, {"gift"}},
        {"purchase",
         [&] { engine::EventTestHook::Raise(Shop::Impl::UnlockManager::OnPurchased); },
         {"purchase"}},
        {"countdown second",
         [&] { engine::EventTestHook::Raise(Ui::DeadScreen::OnCountdownSecond, 3); },
         {"countdown_tick"}},
        {"menu shown", [&] { engine::EventTestHook::Raise(Ui::MenuScreen::OnMenuShown); }, {}},
    };
    for (const auto& c : cases) {
        audio.Clear();
        c.raise();
        EXPECT_EQ(audio.EffectNames(), c.played) << c.event;
        for (const auto& effect : audio.Effects()) {
            // Pitch may vary around 1, but by no more than a tenth.
            EXPECT_NEAR(effect.pitch, 1.0f, 0.1f) << c.event;
            // A name alone is not enough: the recorded effect must also carry sample data.
            EXPECT_GT(effect.samples, 0u) << c.event;
        }
    }

    // The same events are raised again with the switch off. The recorder is cleared once before
    // the loop, so a single effect from any row would fail the check.
    PlayerSettings::Set(PlayerSettings::Switch::Effects, false);
    audio.Clear();
    for (const auto& c : cases) {
        c.raise();
    }
    EXPECT_EQ(audio.EffectNames(), Names{}) << "effects are switched off";
}

TEST_F(SoundManagerTest, RepeatsVaryInPitchAndALongerSwipeKicksHarder) {
    for (int i = 0; i < 6; ++i) {
        Kick();
    }
    // Both start outside the expected pitches, so the first effect replaces them.
    float lowest = 10.0f;
    float highest = 0.0f;
    for (const auto& e : audio.Effects()) {
        lowest = std::min(lowest, e.pitch);
        highest = std::max(highest, e.pitch);
    }
    EXPECT_GT(highest - lowest, 0.001f);

    audio.Clear();
    // The swipe comes before its kick because the kick takes its strength from the latest reach.
    // The values 12 and 26 match kickSoftReach and kickHardReach in the settings test at the end.
    Swipe(12.0f);
    Kick();
    Swipe(26.0f);
    Kick();
    ASSERT_EQ(audio.Effects().size(), 2u);
    EXPECT_GT(audio.Effects()[1].volume, audio.Effects()[0].volume + 0.1f);
    // A harder kick is also deeper, not only louder.
    EXPECT_LT(audio.Effects()[1].pitch, audio.Effects()[0].pitch);
}

TEST_F(SoundManagerTest, ASoundsPitchMovesNoOtherDrawOfASeededRun) {
    // Whether sound is on, or a popup sounded before the level was built, must not change the run.
    engine::Random::InitState(8);
    // The first draw after seeding with no sound played, kept as the reference.
    const float silent = engine::Random::Value();
    engine::Random::InitState(8);
    Kick();
    Goal();
    // Without this check the comparison below would also pass if nothing had sounded.
    EXPECT_FALSE(audio.Effects().empty());
    // Exact equality is right here: the same seed gives the same first draw unless a sound took
    // one from the shared generator in between.
    EXPECT_EQ(engine::Random::Value(), silent);
}

// On a regular level the stage index sets the cheer: stages 0, 1 and 2 grow louder, and stage 40
// is held at effectsVolume. On a bonus level the number of goals so far takes the place of the
// index, so the first two goals match stages 0 and 1.
TEST_F(SoundManagerTest, TheCheerSwellsWithTheStageNumberAndWithEachGoalOfABonusLevel) {
    NewLevel(false);
    for (int stage = 0; stage < 3; ++stage) {
        Goal(stage);
    }
    Goal(40);
    const std::vector<float> regular = CheerVolumes();
    ASSERT_EQ(regular.size(), 4u);
    EXPECT_LT(regular[0], regular[1]);
    EXPECT_LT(regular[1], regular[2]);
    EXPECT_FLOAT_EQ(regular[3], SoundManager::Settings{}.effectsVolume)
        << "past the full stage it stays loudest";

    audio.Clear();
    // The bonus flag has to be set before the goals, since it decides whether a bonus goal or a
    // completed stage counts as the goal.
    NewLevel(true);
    engine::EventTestHook::Raise(BonusStage::OnBonusGoal, engine::Vector3(0.0f), 5);
    engine::EventTestHook::Raise(BonusStage::OnBonusGoal, engine::Vector3(0.0f), 5);
    Goal(0);
    EXPECT_EQ(audio.EffectNames(), (Names{"goal", "cheer", "goal", "cheer"}))
        << "a bonus stage's completion is no goal of its own";
    const std::vector<float> bonus = CheerVolumes();
    ASSERT_EQ(bonus.size(), 2u);
    EXPECT_FLOAT_EQ(bonus[0], regular[0]);
    EXPECT_FLOAT_EQ(bonus[1], regular[1]);
}

TEST_F(SoundManagerTest, TheMusicFollowsItsSwitchAndDucksUnderAdsAndEffects) {
    // The menu tune plays from the moment the manager is created, without any event.
    EXPECT_EQ(audio.Music(), "menu_tune");
    engine::EventTestHook::Raise(Level::OnGameStart);
    EXPECT_EQ(audio.Music(), "crowd_ambience") << "the first aim brings the crowd in";
    engine::EventTestHook::Raise(Ui::MenuScreen::OnMenuShown);
    EXPECT_EQ(audio.Music(), "menu_tune") << "the menu is back (an aim let go, the next attempt)";
    engine::EventTestHook::Raise(Level::OnGameStart);
    EXPECT_EQ(audio.Music(), "crowd_ambience");
    NewLevel(false);
    EXPECT_EQ(audio.Music(), "menu_tune") << "a new level opens on the menu";
    engine::EventTestHook::Raise(Level::OnGameStart);
    // Volume moves gradually, so one second is run after each change to let it settle before it is
    // measured.
    Run(1.0f);
    const float full = audio.MusicVolume();
    EXPECT_NEAR(full, SoundManager::Settings{}.musicVolume, 1e-4f);

    // A stopped time scale stands for an ad's video. The volume still has to move while game time
    // stands still, so the fade cannot run on scaled time.
    engine::Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_NEAR(audio.MusicVolume(), full * SoundManager::Settings{}.duckUnderAds, 1e-4f) << "an ad's video";
    engine::Time::SetTimeScale(1.0f);
    Run(1.0f);
    EXPECT_NEAR(audio.MusicVolume(), full, 1e-4f);

    // The engine does not pump this queue. That does no harm, because the test raises the ad
    // events by hand.
    platform::ScriptedAdMediation ads(std::make_shared<platform::MainThreadQueue>());
    sounds->ConnectAds(ads);
    ads.InterstitialOpened.Raise();
    Run(1.0f);
    EXPECT_NEAR(audio.MusicVolume(), full * SoundManager::Settings{}.duckUnderAds, 1e-4f)
        << "an interstitial";
    ads.InterstitialClosed.Raise();
    Run(1.0f);
    EXPECT_NEAR(audio.MusicVolume(), full, 1e-4f);

    sounds->Play(SoundManager::Effect::HitPost);
    // After 0.3 s the music has reached its lowered level and the effect still holds it there; the
    // further second below brings it back to full.
    Run(0.3f);
    EXPECT_NEAR(audio.MusicVolume(), full * SoundManager::Settings{}.duckUnderEffects, 1e-4f)
        << "under an effect";
    Run(1.0f);
    EXPECT_NEAR(audio.MusicVolume(), full, 1e-4f);

    PlayerSettings::Set(PlayerSettings::Switch::Music, false);
    EXPECT_EQ(audio.Music(), "");
    // A choice made while music is off is remembered. The crowd was playing before, so hearing
    // "menu_tune" after switching on shows that this call was kept.
    sounds->SetMusic(SoundManager::Music::Menu);
    EXPECT_EQ(audio.Music(), "") << "music switched off stays off";
    PlayerSettings::Set(PlayerSettings::Switch::Music, true);
    EXPECT_EQ(audio.Music(), "menu_tune");
}

TEST_F(SoundManagerTest, ScreensReachTheManagerWhileItExists) {
    ASSERT_EQ(SoundManager::Instance(), sounds);
    SoundManager::Instance()->Play(SoundManager::Effect::Purchase);
    EXPECT_EQ(audio.EffectNames(), Names{"purchase"});
    engine::GameObject::Destroy(sounds->GetGameObject());
    // Destroy takes effect with the next frame, unlike DestroyImmediate, so one frame is run
    // before the instance is expected to be gone.
    engine.RunFrames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(audio.Music(), "") << "the music ends with the manager";
}

// The output is removed after the manager was built, so the manager must look it up at each use.
// Effects, a music change and the volume updates during ticks each run once without it.
TEST_F(SoundManagerTest, NoAudioOutputIsSilentAndHarmless) {
    platform::PlatformServices::Current().audio = nullptr;
    Kick();
    Goal();
    sounds->SetMusic(SoundManager::Music::Crowd);
    Run(0.5f);
    EXPECT_TRUE(audio.Effects().empty());
}

// Each case lays one bad value over a complete valid set, so only that field can be refused:
// effectsVolume 1.5 replaces 0.9, for example. For a soft reach of 20 and a hard reach of 10, the
// error names the hard one.
TEST(SoundManagerSettingsTest, TheShippedTuningLoadsAndBadValuesAreRefused) {
    EXPECT_TRUE(SoundManager::Settings::Load());
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"effectsVolume": 1.5})", "effectsVolume"},
        {R"({"kickSoftReach": 20, "kickHardReach": 10})", "kickHardReach"},
        {R"({"duckSeconds": 0})", "duckSeconds"},
    };
    for (const auto& c : cases) {
        nlohmann::json root = {
            {"effectsVolume", 0.9}, {"musicVolume", 0.4},    {"duckUnderEffects", 0.5},
            {"duckUnderAds", 0.0},  {"duckSeconds", 0.25},   {"kickSoftReach", 12},
            {"kickHardReach", 26},  {"cheerFullAtStage", 5}, {"contactRepeatSeconds", 0.1}};
        // `update` replaces the keys present in the patch and keeps the rest, so no case fails
        // because of a missing field.
        root.update(nlohmann::json::parse(c.text));
        std::vector<std::string> errors;
        EXPECT_FALSE(SoundManager::Settings::Parse(root, "sound.json", errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("sound.json"), std::string::npos) << errors.front();
    }
}
