/*
 * Plays the card mixing animation without any real cards, by having the animator write positions
 * into a map, and checks it before the trigger, midway and after its end.
 */
#include "ui/CardShuffle.h"

#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace engine;
using Ui::CardShuffle;

TEST(CardShuffleTest, MovesTheNineCardsAndEndsOnTheGrid) {
    Engine engine;
    GameObject& popup = GameObject::Create("Popup");
    auto& shuffleRelay = popup.AddComponent<AnimationEventRelay>();
    auto& shuffle = popup.AddComponent<Animator>();
    std::map<std::string, Vector2> cards;
    shuffle.SetPropertyResolver([&](const std::string& part, const std::string& property) {
        const bool x = property == CardShuffle::PROPERTY_X;
        // The map entry for a part appears on the first write to it, so an empty map after the
        // idle frames means nothing was animated yet, and nine entries mean that nine parts moved.
        return std::function<void(float)>(
            [&cards, part, x](float v) { (x ? cards[part].x : cards[part].y) = v; });
    });
    shuffle.SetController(CardShuffle::Controller(300.0f, 360.0f));
    int ended = 0;
    shuffleRelay.SetHandler(CardShuffle::MIX_ENDED, [&] { ++ended; });
    engine.RunFrames(10);
    EXPECT_TRUE(cards.empty());
    shuffle.SetTrigger(CardShuffle::MIX_TRIGGER);
    engine.RunFrames(45);
    ASSERT_EQ(cards.size(), 9u);
    // Midway, Card0 must be between 100 and 500 units from its grid place, so it has really left
    // without flying off.
    EXPECT_LT(glm::length(cards["Card0"] - CardShuffle::GridPosition(0, 300.0f, 360.0f)), 250.0f * 2.0f);
    EXPECT_GT(glm::length(cards["Card0"] - CardShuffle::GridPosition(0, 300.0f, 360.0f)), 100.0f);
    engine.RunFrames(120);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shuffle.CurrentStateName(), "Idle");
    for (int i = 0; i < CardShuffle::CARD_COUNT; ++i) {
        const Vector2 home = CardShuffle::GridPosition(i, 300.0f, 360.0f);
        EXPECT_NEAR(cards[CardShuffle::CardName(i)].x, home.x, 1e-3f) << i;
        EXPECT_NEAR(cards[CardShuffle::CardName(i)].y, home.y, 1e-3f) << i;
    }
}
