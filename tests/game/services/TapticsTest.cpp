/*
 * Checks which haptic each game event triggers, how fire pulses start, repeat and stop, how the
 * stored vibration switch is honoured, and how bad settings are reported. The fixture replaces the
 * global platform services with an in-memory store and a recorder, raises game events directly,
 * and advances time only through Run. The recorder keeps what was requested apart from what was
 * played, which lets tests tell a muted haptic from one that was never asked for. The last two
 * tests do without the fixture and cover settings parsing and the static Taptic facade.
 */
#include "services/Taptics.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "levels/Coin.h"
#include "levels/LevelTaptics.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingHaptics.h"
#include "services/ButtonTaptic.h"
#include "services/Taptic.h"
#include "support/EventTestHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::HapticKind;

namespace {

// Every kind distinct so each event's kind can be told apart.
Taptics::Settings DistinctKinds() {
    Taptics::Settings s;
    s.buttonTapticSettings = HapticKind::Selection;
    s.giftOpenTapticSettings = HapticKind::Success;
    s.collisionTapticSettings = HapticKind::Warning;
    s.coinTapticSettings = HapticKind::Failure;
    s.shotTapticSettings = HapticKind::LightImpact;
    s.goalTapticSettings = HapticKind::MediumImpact;
    s.fireTapticSettings = HapticKind::HeavyImpact;
    // The pulse counts expected in the fire tests are worked out from this interval, so changing
    // it means recounting them.
    s.delayOnFireTaptic = 0.25f;
    return s;
}

// The Taptics component is not made in the constructor: each test calls Create itself, which
// leaves room to put values in the store first. Until then `taptics` is null.
class TapticsTest : public ::testing::Test {
protected:
    TapticsTest() {
        // The whole set of services is copied before two of its pointers are replaced, so the
        // destructor can put everything back with one assignment.
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        platform::PlatformServices::Current().haptics = &haptics;
        // The observer captures this fixture, so it must be taken off again before the fixture
        // goes away. SetObserver hands back the earlier one for that purpose.
        previousLog = engine::Log::SetObserver([this](engine::Log::Kind kind, const std::string& line) {
            if (kind == engine::Log::Kind::Error) {
                errors.push_back(line);
            }
        });
        engine::Log::SetConsole(false);
        engine.AddSystem<engine::PhysicsWorld>();
        engine::GameObject& things = engine::GameObject::Create("Things");
        coin = &things.AddComponent<Coin>();
        collider = &things.AddComponent<engine::BoxCollider>();
        engine::GameObject& buttonObject = engine::GameObject::Create("Play");
        button = &buttonObject.AddComponent<engine::ui::Button>();
        buttonObject.AddComponent<ButtonTaptic>();
    }
    ~TapticsTest() override {
        // Runs before the members are destroyed, so the global services no longer point at `store`
        // and `haptics` when those go. `engine` is declared first and therefore destroyed last,
        // after both of them.
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
        engine::Log::SetObserver(previousLog);
    }

    // Hooks the new component up to the level's events as well, so the helpers below reach it.
    // Only the latest component is remembered in `taptics`.
    Taptics& Create(const Taptics::Settings& settings = DistinctKinds()) {
        taptics = &engine::GameObject::Create("Taptics").AddComponent<Taptics>(settings);
        LevelTaptics::Connect(*taptics);
        return *taptics;
    }
    // The ball's, coin's and stage's own occurrences need a whole pitch; these raise them directly.
    void Collide() { engine::EventTestHook::Raise(BallPhysics::OnBallCollided, *collider); }
    void Kick() { engine::EventTestHook::Raise(Ball::OnShot); }
    void SetFireTrail(bool fire) { engine::EventTestHook::Raise(Ball::OnTrailChanged, fire); }
    void CollectCoin() { engine::EventTestHook::Raise(Coin::OnCoinCollected, *coin); }
    // The event carries a Stage, so each call makes a fresh object just to have one to pass.
    void CompleteStage() {
        engine::EventTestHook::Raise(Stage::OnStageCompleted,
                                     engine::GameObject::Create("Stage").AddComponent<Stage>());
    }
    // A click on a button marked with `ButtonTaptic`.
    void Click() {
        engine::ui::PointerEventData data;
        button->OnPointerClick(data);
    }
    // Runs game time forward in small frames.
    void Run(float seconds) {
        // The small slack keeps accumulated float error from adding a frame: ten steps of 0.01 may
        // sum to slightly less than 0.1, and a bare comparison would then tick an eleventh time.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.01f) {
            engine.Tick(0.01f);
        }
    }

    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    platform::RecordingHaptics haptics;
    platform::PlatformServices previous;
    engine::Log::Observer previousLog;
    std::vector<std::string> errors;
    Coin* coin = nullptr;
    engine::Collider* collider = nullptr;
    engine::ui::Button* button = nullptr;
    Taptics* taptics = nullptr;
};

}

TEST_F(TapticsTest, EachEventPlaysItsKind) {
    Create();
    // These three events are connected by hand, whereas the level's own were connected in Create.
    // The coin event carries an int, which has no influence on the haptic.
    engine::Event<> skip;
    engine::Event<int> coinLanded;
    engine::Event<> prizeOpened;
    taptics->ConnectButton(skip);
    taptics->ConnectCoin(coinLanded);
    taptics->ConnectGiftOpen(prizeOpened);
    // The shot case relies on the fire trail still being off; with it on, a kick would add a
    // HeavyImpact and the exact comparison below would fail.
    const struct {
        const char* event;
        std::function<void()> raise;
        HapticKind kind;
    } cases[] = {
        {"button click", [&] { Click(); }, HapticKind::Selection},
        {"skip", [&] { skip.Raise(); }, HapticKind::Selection},
        {"coin collected", [&] { CollectCoin(); }, HapticKind::Failure},
        {"coin landed", [&] { coinLanded.Raise(3); }, HapticKind::Failure},
        {"prize opened", [&] { prizeOpened.Raise(); }, HapticKind::Success},
        {"shot", [&] { Kick(); }, HapticKind::LightImpact},
        {"contact", [&] { Collide(); }, HapticKind::Warning},
        {"stage completed", [&] { CompleteStage(); }, HapticKind::MediumImpact},
    };
    for (const auto& c : cases) {
        haptics.Clear();
        c.raise();
        EXPECT_EQ(haptics.Played(), std::vector<HapticKind>{c.kind}) << c.event;
    }
    haptics.Clear();
    // A change of trail makes no haptic by itself. The check looks at requests, so even a muted
    // one would be caught.
    SetFireTrail(true);
    EXPECT_TRUE(haptics.Requested().empty());
}

TEST_F(TapticsTest, InitialisesTheServiceAndFollowsTheStoredSwitch) {
    // Has to be stored before Create, so that the component starts with vibration already switched
    // off.
    store.SetInt(Taptics::VIBRO_ON_KEY, 0);
    Create();
    EXPECT_EQ(haptics.Inits(), 1);
    Click();
    SetFireTrail(true);
    Kick();
    Run(1.0f);
    Collide();
    CollectCoin();
    // Events still reach the haptics service while the switch is off, but nothing is played. Both
    // halves matter: without the first, a component that was never connected would pass too.
    EXPECT_FALSE(haptics.Requested().empty());
    EXPECT_TRUE(haptics.Played().empty());

    Taptics::SetVibrationOn(true);
    // The fallback of -1 makes a missing key fail instead of passing for a stored value.
    EXPECT_EQ(store.GetInt(Taptics::VIBRO_ON_KEY, -1), 1);
    // Switching on plays one Selection as feedback. It stands alone in the list because everything
    // before it was muted.
    EXPECT_EQ(haptics.Played(), std::vector<HapticKind>{HapticKind::Selection});
    Taptics::SetVibrationOn(false);
    EXPECT_EQ(store.GetInt(Taptics::VIBRO_ON_KEY, -1), 0);
    EXPECT_FALSE(haptics.IsEnabled());
}

TEST_F(TapticsTest, BadStoredSwitchIsReportedAndReadAsOn) {
    // Nothing is stored yet, and a missing key reads as on without an error. The single error
    // counted below shows this, since it has to come from the stored 7.
    EXPECT_TRUE(Taptics::IsVibrationOn());
    store.SetInt(Taptics::VIBRO_ON_KEY, 7);
    EXPECT_TRUE(Taptics::IsVibrationOn());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("vibroOn"), std::string::npos);
}

TEST_F(TapticsTest, ContactsCloserThanTheBlockGiveOneHaptic) {
    Create();
    // Contacts fall at 0, 0.1 and 0.4 s. The second is swallowed; the third, 0.3 s after the
    // swallowed one, plays again.
    Collide();
    Run(0.1f);
    Collide();
    EXPECT_EQ(haptics.Played().size(), 1u);
    Run(0.3f);
    Collide();
    EXPECT_EQ(haptics.Played().size(), 2u);
}

TEST_F(TapticsTest, FireKickPulsesUntilTheStageCompletes) {
    Create();
    SetFireTrail(true);
    Kick();
    // Checked before any time has run: the kick gives its own haptic and the first fire pulse at
    // once, in that order.
    EXPECT_EQ(haptics.Played(), (std::vector<HapticKind>{HapticKind::LightImpact, HapticKind::HeavyImpact}));
    Run(1.1f);
    // A pulse now and one every 0.25 s: four more within 1.1 s.
    EXPECT_EQ(std::count(haptics.Played().begin(), haptics.Played().end(), HapticKind::HeavyImpact), 5);
    CompleteStage();
    EXPECT_FALSE(taptics->IsFireTapticAvailable());
    // Cleared after completing the stage, because completion plays a haptic of its own and the
    // earlier pulses are still recorded.
    haptics.Clear();
    Run(1.0f);
    EXPECT_TRUE(haptics.Played().empty());
}

TEST_F(TapticsTest, FirePulsesStopOnContactLossOrNormalTrail) {
    Create();
    engine::Event<> lost;
    taptics->ConnectLevelLost(lost);
    const struct {
        const char* what;
        std::function<void()> stop;
    } cases[] = {
        {"contact", [&] { Collide(); }},
        {"level lost", [&] { lost.Raise(); }},
        {"normal trail", [&] { SetFireTrail(false); }},
    };
    // Each round turns the trail on and kicks again, so every way of stopping is tried on a newly
    // started chain.
    for (const auto& c : cases) {
        SetFireTrail(true);
        Kick();
        c.stop();
        // Contact plays a haptic of its own, so the record is emptied after the stop. The second
        // that follows would hold about four pulses if the chain were still alive.
        haptics.Clear();
        Run(1.0f);
        EXPECT_TRUE(haptics.Played().empty()) << c.what;
    }
}

TEST_F(TapticsTest, ShotWithoutFireTrailDoesNotPulseAndASecondKickKeepsOneChain) {
    Create();
    Kick();
    Run(1.0f);
    EXPECT_EQ(haptics.Played(), std::vector<HapticKind>{HapticKind::LightImpact});

    SetFireTrail(true);
    Kick();
    Run(0.1f);
    // Kicks 0.1 s into the first chain. If that chain survived, its pulses would land 0.15, 0.4
    // and 0.65 s after this kick, and the count below would be 6 instead of 3.
    Kick();
    haptics.Clear();
    // One chain from the second kick: pulses at 0.25, 0.5 and 0.75 s.
    Run(0.8f);
    EXPECT_EQ(std::count(haptics.Played().begin(), haptics.Played().end(), HapticKind::HeavyImpact), 3);
}

TEST_F(TapticsTest, DestroyedTapticsHearsNothing) {
    Create();
    SetFireTrail(true);
    Kick();
    // Destroyed while a chain is running, so both the pending pulses and the event connections
    // have to end with it. `taptics` must not be used after this.
    engine::GameObject::DestroyImmediate(taptics->GetGameObject());
    haptics.Clear();
    Run(1.0f);
    Kick();
    Click();
    EXPECT_TRUE(haptics.Requested().empty());
}

TEST(TapticsSettingsTest, BadValuesAreNamed) {
    // One case each for a kind that is out of range, a zero delay, which would leave no time
    // between pulses, and a missing field. The other fields are valid, so the first error has to
    // name the broken one.
    const struct {
        const char* json;
        const char* named;
    } cases[] = {
        {R"({"buttonTapticSettings": 8, "giftOpenTapticSettings": 1, "collisionTapticSettings": 5,
             "coinTapticSettings": 4, "shotTapticSettings": 5, "goalTapticSettings": 1,
             "fireTapticSettings": 4, "delayOnFireTaptic": 0.1})",
         "buttonTapticSettings"},
        {R"({"buttonTapticSettings": 0, "giftOpenTapticSettings": 1, "collisionTapticSettings": 5,
             "coinTapticSettings": 4, "shotTapticSettings": 5, "goalTapticSettings": 1,
             "fireTapticSettings": 4, "delayOnFireTaptic": 0})",
         "delayOnFireTaptic"},
        {R"({"buttonTapticSettings": 0, "giftOpenTapticSettings": 1, "collisionTapticSettings": 5,
             "coinTapticSettings": 4, "shotTapticSettings": 5, "goalTapticSettings": 1,
             "delayOnFireTaptic": 0.1})",
         "fireTapticSettings"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Taptics::Settings::ParseText(c.json, "taptics.json", errors)) << c.named;
        ASSERT_FALSE(errors.empty()) << c.named;
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("taptics.json"), std::string::npos) << errors[0];
    }
    // Load is given no text or path, so this also requires the settings it finds by itself to be
    // valid.
    EXPECT_TRUE(Taptics::Settings::Load());
}

TEST(TapticTest, TheFacadeVibratesTicksAndFollowsTheGlobalSwitch) {
    // There is no fixture here, so the services are saved and restored by hand. The restore at the
    // end also drops the pointer to the local recorder before that is destroyed.
    const platform::PlatformServices previous = platform::PlatformServices::Current();
    platform::PlatformServices::Current().haptics = nullptr;
    EXPECT_FALSE(Taptic::IsEnabled()) << "no haptics on the platform";
    // With no haptics service set, the call has to return without touching the null pointer.
    Taptic::Vibrate(TapticSettings{});

    platform::RecordingHaptics haptics;
    platform::PlatformServices::Current().haptics = &haptics;
    TapticSettings buzz;
    // The duration is what gets recorded as a vibration. Although isImpact is set, nothing is
    // added to the played kinds, which hold only the Selection.
    buzz.androidMilliseconds = 40;
    buzz.isImpact = true;
    Taptic::Vibrate(buzz);
    Taptic::Selection();
    EXPECT_EQ(haptics.Vibrations(), std::vector<int>{40});
    EXPECT_EQ(haptics.Played(), std::vector<HapticKind>{HapticKind::Selection});
    // The facade's switch reaches the service as well, and the counts below stay at one because
    // both later calls are dropped.
    Taptic::SetEnabled(false);
    EXPECT_FALSE(Taptic::IsEnabled());
    EXPECT_FALSE(haptics.IsEnabled());
    Taptic::Vibrate(buzz);
    Taptic::Selection();
    EXPECT_EQ(haptics.Vibrations().size(), 1u);
    EXPECT_EQ(haptics.Played().size(), 1u);
    platform::PlatformServices::Current() = previous;
}
