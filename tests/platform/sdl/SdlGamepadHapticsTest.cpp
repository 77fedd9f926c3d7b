/*
 * Checks which rumbles `SdlGamepadHaptics` sends by letting a virtual controller's callback write
 * them to `rumbles`, which `SetUp` empties for each fixture test. The last two tests need no
 * device: they check the rumble table and the recording fake.
 */
#include "platform/sdl/SdlGamepadHaptics.h"
#include "platform/RecordingHaptics.h"
#include "platform/sdl/VirtualController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform::test {
namespace {

std::vector<std::pair<Uint16, Uint16>> rumbles;

// A free function writing to a global, because SDL takes a plain function pointer; returning 0
// reports success to SDL.
int SDLCALL OnRumble(void*, Uint16 low, Uint16 high) {
    rumbles.emplace_back(low, high);
    return 0;
}

// SDL's game-controller subsystem without video, and a virtual controller that records rumbles.
class SdlHapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rumbles.clear();
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (virtualIndex >= 0) {
            SDL_JoystickDetachVirtual(virtualIndex);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // A failed `ASSERT` here leaves only this helper, and the calling test carries on.
    void AttachController() {
        virtualIndex = AttachVirtualController(&OnRumble);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(virtualIndex));
    }
    int virtualIndex = -1;
};

TEST_F(SdlHapticsTest, RumblesAnAttachedControllerPerKind) {
    SdlGamepadHaptics haptics;
    haptics.Init();
    haptics.Play(HapticKind::HeavyImpact);
    EXPECT_TRUE(rumbles.empty());
    EXPECT_FALSE(haptics.HasController());

    // Plugged in after `Init`, so `Play` has to find the controller without a second `Init` or any
    // event being pumped.
    AttachController();
    haptics.Play(HapticKind::LightImpact);
    haptics.Play(HapticKind::HeavyImpact);
    haptics.Play(HapticKind::None);
    ASSERT_EQ(rumbles.size(), 2u);
    EXPECT_TRUE(haptics.HasController());
    EXPECT_LT(rumbles[0].second, rumbles[1].second);
    EXPECT_EQ(rumbles[1].first, SdlGamepadHaptics::RumbleFor(HapticKind::HeavyImpact).low);
}

TEST_F(SdlHapticsTest, TheSwitchSilencesEverything) {
    AttachController();
    SdlGamepadHaptics haptics;
    haptics.Init();
    haptics.SetEnabled(false);
    // Includes `None`, which must stay the last kind: one declared after it would be skipped here
    // and below.
    for (int k = 0; k <= static_cast<int>(HapticKind::None); ++k) {
        haptics.Play(static_cast<HapticKind>(k));
    }
    EXPECT_TRUE(rumbles.empty());
    haptics.SetEnabled(true);
    haptics.Play(HapticKind::Selection);
    // Exactly one entry also shows that the silenced plays were dropped, not kept for later.
    EXPECT_EQ(rumbles.size(), 1u);
}

TEST(SdlHapticsKinds, EveryKindButNoneHasARumble) {
    for (int k = 0; k < static_cast<int>(HapticKind::None); ++k) {
        const auto r = SdlGamepadHaptics::RumbleFor(static_cast<HapticKind>(k));
        EXPECT_GT(r.milliseconds, 0u);
        // The sum lets a kind use just one motor.
        EXPECT_GT(r.low + r.high, 0);
    }
    EXPECT_EQ(SdlGamepadHaptics::RumbleFor(HapticKind::None).milliseconds, 0u);
}

TEST(RecordingHaptics, KeepsOnlyWhatWouldBeFelt) {
    RecordingHaptics fake;
    fake.Play(HapticKind::Success);
    fake.SetEnabled(false);
    fake.Play(HapticKind::Failure);
    fake.SetEnabled(true);
    fake.Play(HapticKind::None);
    // `Failure` came while switched off and `None` is never felt, yet both count as requested.
    EXPECT_EQ(fake.Played(), (std::vector<HapticKind>{HapticKind::Success}));
    EXPECT_EQ(fake.Requested().size(), 3u);
}

}
}
