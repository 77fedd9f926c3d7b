/*
 * Checks how TouchManager switches the EventSystem off and on for objects that ask for it, and
 * when it raises its debug event. The fixture sets up an engine with an EventSystem and two
 * objects that act as holders, but no manager; a test calls Make() at the moment it needs one. The
 * requests are static calls, so the tests read their effect from events->Enabled() and
 * DisableCount().
 */
#include "common/TouchManager.h"

#include "engine/core/BuildInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

using engine::GameObject;

namespace {

class TouchManagerTest : public ::testing::Test {
protected:
    TouchManagerTest() {
        engine::Log::SetConsole(false);
        engine::Input::Reset();
        events = &eng.AddSystem<engine::ui::EventSystem>();
        screenA = &GameObject::Create("ScreenA");
        screenB = &GameObject::Create("ScreenB");
        debugs = TouchManager::OnDebug.Subscribe([this] { ++debugCount; });
    }
    ~TouchManagerTest() override {
        // Input, the build flag and the console setting are static and outlive the fixture, so
        // they are put back for the tests that run later.
        engine::Input::Reset();
        engine::BuildInfo::SetDevelopmentBuild(developmentBuild);
        engine::Log::SetConsole(true);
    }

    TouchManager& Make() { return GameObject::Create("Touch").AddComponent<TouchManager>(); }

    engine::Engine eng;
    engine::ui::EventSystem* events = nullptr;
    GameObject* screenA = nullptr;
    GameObject* screenB = nullptr;
    engine::Connection debugs;
    int debugCount = 0;
    // Read by the member initializer, before a test can change the flag, so the destructor can
    // restore the value found at the start.
    bool developmentBuild = engine::BuildInfo::IsDevelopmentBuild();
};

TEST_F(TouchManagerTest, RequestsBeforeTheManagerExistsAreIgnored) {
    TouchManager::DisableInput(*screenA);
    EXPECT_TRUE(events->Enabled());
    Make();
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
    TouchManager::EnableInput(*screenA);
    EXPECT_TRUE(events->Enabled());
}

TEST_F(TouchManagerTest, DisablingTwiceAndEnablingOnceLeavesInputOn) {
    Make();
    TouchManager::DisableInput(*screenA);
    TouchManager::DisableInput(*screenA);
    EXPECT_FALSE(events->Enabled());
    // An object counts once however often it asks, so a single enable brings the count to 0.
    EXPECT_EQ(TouchManager::DisableCount(), 1u);
    TouchManager::EnableInput(*screenA);
    EXPECT_TRUE(events->Enabled());
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
}

TEST_F(TouchManagerTest, AnObjectThatNeverDisabledInputCannotEnableIt) {
    Make();
    TouchManager::DisableInput(*screenA);
    TouchManager::EnableInput(*screenB);
    EXPECT_FALSE(events->Enabled());
    EXPECT_EQ(TouchManager::DisableCount(), 1u);
}

TEST_F(TouchManagerTest, AnyOneHolderSwitchesInputBackOn) {
    Make();
    TouchManager::DisableInput(*screenA);
    TouchManager::DisableInput(*screenB);
    // With two holders, one release switches input on and removes just that holder, leaving 1 for
    // screenB. The repeated release by screenA then finds no entry and changes nothing.
    TouchManager::EnableInput(*screenA);
    EXPECT_TRUE(events->Enabled());
    EXPECT_EQ(TouchManager::DisableCount(), 1u);
    TouchManager::EnableInput(*screenA);
    EXPECT_EQ(TouchManager::DisableCount(), 1u);
    TouchManager::DisableInput(*screenA);
    TouchManager::EnableInput(*screenB);
    EXPECT_TRUE(events->Enabled());
    EXPECT_EQ(TouchManager::DisableCount(), 1u);
}

TEST_F(TouchManagerTest, DestroyingTheManagerGivesInputBackAndForgetsHolders) {
    TouchManager& touch = Make();
    EXPECT_EQ(TouchManager::Instance(), &touch);
    TouchManager::DisableInput(*screenA);
    GameObject::DestroyImmediate(touch.GetGameObject());
    EXPECT_EQ(TouchManager::Instance(), nullptr);
    EXPECT_TRUE(events->Enabled());
    EXPECT_EQ(TouchManager::DisableCount(), 0u);
}

TEST_F(TouchManagerTest, ThreeFingersRaiseDebugOnEveryFrameOfADevelopmentBuild) {
    Make();
    struct Case {
        bool development;
        int fingers;
        int expected;
    };
    // Exactly three fingers count: four raise nothing, nor do three outside a development build.
    // The expected 2 is one event for each of the two ticks.
    for (const Case& c : {Case{true, 3, 2}, Case{true, 2, 0}, Case{true, 4, 0}, Case{false, 3, 0}}) {
        engine::BuildInfo::SetDevelopmentBuild(c.development);
        engine::Input::Reset();
        debugCount = 0;
        for (int finger = 0; finger < c.fingers; ++finger) {
            engine::Input::PointerDown(finger,
                                       engine::Vector2(100.0f * static_cast<float>(finger + 1), 500.0f));
        }
        eng.Tick(1.0f / 60.0f);
        // The fingers are not lifted between the ticks, so the second tick shows that the event
        // repeats while they are held.
        engine::Input::BeginFrame();
        eng.Tick(1.0f / 60.0f);
        EXPECT_EQ(debugCount, c.expected) << c.development << " " << c.fingers;
    }
}

}
