/*
 * Follows one key from planning to pickup: the aim finds no plan without a key, then a plan that
 * both scores and passes the key, and finally the bot plays that kind of kick in the simulated
 * world.
 */
#include "bot/KeyAim.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "bot/BotPlayer.h"
#include "engine/render/Camera.h"
#include "game/bot/BotWorld.h"
#include "levels/GameKey.h"
#include "levels/Stage.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* EXAMPLE = "Stages/Field/Field_Example";

}

TEST(KeyAimTest, ABotAfterTheKeyTakesItOnTheWayIntoTheGoal) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    const KeyAim aim(*w.input, engine::Camera::Main());
    EXPECT_FALSE(aim.Solve(*w.stage, *w.ball->BallPhysics(), BotSkill::Exact)) << "a stage without a key";

    engine::TemplateResult key = w.resources.Load("Pickups/GameKey");
    ASSERT_TRUE(key) << key.error;
    // The same stage gets its key here, so the key is the one thing that differs from the refused
    // solve above.
    w.stage->SetGameKeyPrefab(key.asset);
    w.stage->CreateGameKey();
    ASSERT_NE(w.stage->CurrentGameKey(), nullptr);
    const std::optional<SwipePlan> plan = aim.Solve(*w.stage, *w.ball->BallPhysics(), BotSkill::Exact);
    ASSERT_TRUE(plan) << "a scoring swipe passes the key";
    EXPECT_TRUE(plan->prediction.scores);
    EXPECT_LT(KeyAim::ClosestApproach(*w.ball->BallPhysics(), plan->prediction.curve,
                                      w.stage->CurrentGameKey()->GetTransform().Position()),
              1.0f);

    int collected = 0;
    engine::Connection taken = Stage::OnGameKeyCollected.Subscribe([&] { ++collected; });
    // The plan above is not handed to the bot; it has to seek the key itself.
    w.bot->SetSeekKeys(true);
    EXPECT_EQ(w.PlayOneKick(BotSkill::Exact), BotOutcome::Goal);
    EXPECT_EQ(collected, 1) << "the ball flew through the key";
}
