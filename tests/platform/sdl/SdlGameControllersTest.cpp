/*
 * Feeds real SDL events from virtual controllers to `SdlGameControllers` and checks how many it
 * holds open and which keys it presses in `engine::Input`. A test changes a virtual device, calls
 * `Pump` to deliver what SDL queued, then reads `Count()` or `GetKeyDown`. Both the SDL subsystem
 * and `Input` are process-wide, so the fixture resets them around each test.
 */
#include "platform/sdl/SdlGameControllers.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "platform/sdl/VirtualController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace platform::test {
namespace {

// SDL's game-controller subsystem without video, with virtual controllers plugged in and out.
class SdlGameControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();
        // Set before the subsystem starts, because SDL picks its joystick drivers while
        // initialising.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Counts down because detaching shifts later device indices: with 0 and 1 attached,
        // removing 0 first would turn 1 into 0 and the loop would miss it.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
            }
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        engine::Input::Reset();
    }
    /// Plugs in a virtual controller; answers its device index.
    static int Attach() {
        const int index = AttachVirtualController();
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    /// Hands every pending event to `controllers`, as the window's poll does.
    static void Pump(SdlGameControllers& controllers) {
        // Turns virtual button states set since the last call into queued events, so the loop
        // below sees them.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            controllers.HandleEvent(e);
        }
    }
};

TEST_F(SdlGameControllersTest, ControllersAttachedAtStartAndPluggedInLaterAreOpenedAndClosedWhenUnplugged) {
    Attach();
    SdlGameControllers controllers;
    EXPECT_EQ(controllers.Count(), 1);
    // SDL also announces the first one as added: it is not opened twice.
    Pump(controllers);
    EXPECT_EQ(controllers.Count(), 1);

    const int second = Attach();
    Pump(controllers);
    EXPECT_EQ(controllers.Count(), 2);

    ASSERT_EQ(SDL_JoystickDetachVirtual(second), 0) << SDL_GetError();
    Pump(controllers);
    EXPECT_EQ(controllers.Count(), 1);
}

TEST_F(SdlGameControllersTest, BAndBackGoBackAAndStartConfirmOnAPluggedInController) {
    SdlGameControllers controllers;
    const int index = Attach();
    Pump(controllers);
    ASSERT_EQ(controllers.Count(), 1);
    // Finds only joysticks that are already open, so this depends on the `Pump` above having
    // opened the device.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    struct Case {
        SDL_GameControllerButton button;
        bool back;
        bool enter;
    };
    for (const Case& c :
         {Case{SDL_CONTROLLER_BUTTON_B, true, false}, Case{SDL_CONTROLLER_BUTTON_BACK, true, false},
          Case{SDL_CONTROLLER_BUTTON_A, false, true}, Case{SDL_CONTROLLER_BUTTON_START, false, true},
          Case{SDL_CONTROLLER_BUTTON_X, false, false}}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        engine::Input::BeginFrame();
        // The enum value doubles as the virtual pad's button index: B is 1, so button 1 goes down.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, SDL_PRESSED), 0) << SDL_GetError();
        Pump(controllers);
        EXPECT_EQ(engine::Input::GetKeyDown(engine::Key::Back), c.back);
        EXPECT_EQ(engine::Input::GetKeyDown(engine::Key::Enter), c.enter);
        // Letting go presses nothing.
        engine::Input::BeginFrame();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, SDL_RELEASED), 0);
        Pump(controllers);
        EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Back));
        EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Enter));
    }
}

TEST_F(SdlGameControllersTest, AnAnnouncedDeviceThatIsNotThereOpensNothingAndOnlyControllerEventsAreTaken) {
    SdlGameControllers controllers;
    engine::Log::SetConsole(false);
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added event `which` is a device index, for a removed one an instance ID; neither 41
    // nor 977 matches a device here. The answer is still true, since it tells that the event was a
    // controller event, not that anything opened.
    added.cdevice.which = 41;
    EXPECT_TRUE(controllers.HandleEvent(added));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 977;
    EXPECT_TRUE(controllers.HandleEvent(removed));
    engine::Log::SetConsole(true);
    EXPECT_EQ(controllers.Count(), 0);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(controllers.HandleEvent(key));
}

}
}
