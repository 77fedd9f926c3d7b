/*
 * Feeds pointer and key events into the shared Input state and checks what a reader would see in
 * each frame. BeginFrame is the boundary that advances touch phases, drops finished touches and
 * clears pressed keys. Every test calls Reset first, because the state outlives a single test.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(InputTest, TouchPhasesAcrossFrames) {
    Input::Reset();
    Input::BeginFrame();
    Input::PointerDown(0, {10, 20});
    Input::PointerDown(5, {100, 200});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::PointerMove(0, {15, 30});
    Input::PointerMove(0, {20, 40});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Moves within a frame add up: from (10, 20) to (20, 40) is (10, 20), not just the last move's
    // (5, 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 20));
    Input::PointerUp(5, {100, 200});
    // The argument is a position in the touch list, not a finger id: index 1 is finger 5.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
}

TEST(InputTest, TapWithinOneFrameIsSeenBeganThenEnded) {
    Input::Reset();
    Input::BeginFrame();
    Input::PointerDown(0, {1, 1});
    Input::PointerUp(0, {1, 1});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The release is held back one frame, so a reader polling once per frame misses neither phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputTest, KeysLastOneFrameAndCancelEndsTouches) {
    Input::Reset();
    Input::PressKey(Key::Back);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_FALSE(Input::GetKeyDown(Key::Screenshot));
    Input::PointerDown(0, {1, 1});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    Input::CancelAll();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::PointerMove(0, {5, 5});
    // A cancelled touch ignores later moves.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}
