/*
 * Runs the bot on a stage in a small test world and follows its kicks from plan to outcome. The
 * solver predicts the ball's flight for a swipe and returns a plan, the plan becomes a gesture of
 * pointer steps that travel through the event system to the kick input, and the outcome goes to
 * the next-step callback, which answers with a kick, a button press or a stop. Other tests use the
 * solver, the gesture or the skill names directly. Stages with moving blocks check that the
 * prediction looks at where obstacles will be when the ball arrives.
 */
#include "bot/BotPlayer.h"

#include "bot/SwipeGesture.h"
#include "characters/MovingObstacle.h"
#include "common/GameWidgets.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiFactory.h"
#include "game/bot/BotWorld.h"

#include <gtest/gtest.h>

#include <optional>

using engine::Vector2;

namespace {

constexpr const char* EXAMPLE = "Stages/Field/Field_Example";

}

// The shot heard from the input is compared with the plan's prediction for exact equality, so the
// solver has to arrive at the very curve the input builds from the same swipe. The begin point is
// divided by the resolution because the input keeps it as a share of the screen.
TEST(BotPlayerTest, TheSwipeReachesTheKickInputAsPlannedAndKicksThePredictedCurve) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    std::vector<BezieCurve> shots;
    std::vector<bool> drags;
    engine::Connection shot = BezieControll::OnShot.Subscribe([&](bool available, BezieControll::CurvePtr c) {
        EXPECT_TRUE(available);
        shots.push_back(*c);
    });
    engine::Connection drag = BezieControll::OnBallDrag.Subscribe(
        [&](bool available, BezieControll::CurvePtr) { drags.push_back(available); });
    const BotOutcome outcome = w.PlayOneKick();

    ASSERT_TRUE(w.bot->LastPlan());
    const SwipePlan& plan = *w.bot->LastPlan();
    const Vector2 resolution = w.input->Resolution();
    EXPECT_EQ(w.input->BeginDragPoint(), plan.swipe.begin / resolution) << "the drag starts where planned";
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].offsetForSecond, plan.prediction.curve.offsetForSecond);
    EXPECT_EQ(shots[0].offsetForThird, plan.prediction.curve.offsetForThird);
    EXPECT_EQ(shots[0].yOffsetEnd, plan.prediction.curve.yOffsetEnd);
    // The exact finger drags across frames, not in one jump: the begin, then its moves.
    EXPECT_GE(drags.size(), 2u);
    EXPECT_EQ(outcome, BotOutcome::Goal);
    EXPECT_FALSE(w.events.IsPointerDown(BotPlayer::POINTER_ID)) << "the finger was lifted";
}

TEST(BotPlayerTest, GesturePressesBehindTheBeginThenDragsAtTheSkillsPaceAndLiftsOnTheEnd) {
    const Swipe swipe{Vector2(300.0f, 200.0f), Vector2(420.0f, 500.0f)};
    struct Case {
        BotSkill skill;
        int minFrames;
    };
    for (const Case& c : {Case{BotSkill::Exact, 4}, Case{BotSkill::Poor, 1 + 20 + 4 + 1 + 12 + 1}}) {
        SCOPED_TRACE(std::string(BotSkillName(c.skill)));
        // A gesture may draw on random numbers, so the seed is fixed before it is built and both
        // cases start from the same state.
        engine::Random::InitState(3);
        const SwipeGesture g = SwipeGesture::Build(swipe, c.skill, 10.0f);
        EXPECT_GE(static_cast<int>(g.frames.size()), c.minFrames);
        std::vector<PointerStep> steps;
        // A frame may hold no event, for instance while the finger rests, so the steps are
        // flattened before their order is checked. With a threshold of 10 the press lies 11 pixels
        // from the swipe's begin, so the move onto that point is already long enough to start the
        // drag there.
        for (const auto& frame : g.frames) {
            EXPECT_LE(frame.size(), 1u) << "one event a frame, as a finger gives";
            steps.insert(steps.end(), frame.begin(), frame.end());
        }
        ASSERT_GE(steps.size(), 4u);
        EXPECT_EQ(steps.front().kind, PointerStep::Kind::Down);
        EXPECT_NEAR(glm::length(steps[1].position - steps[0].position), 11.0f, 1e-3f)
            << "the first move crosses the drag threshold at the begin point";
        EXPECT_EQ(steps[1].position, swipe.begin);
        EXPECT_EQ(steps[steps.size() - 2].position, swipe.end) << "the last drag ends on the swipe's end";
        EXPECT_EQ(steps.back().kind, PointerStep::Kind::Up);
        EXPECT_EQ(steps.back().position, swipe.end);
    }
}

TEST(BotPlayerTest, NextStepPressesAButtonByNameThroughTheEventSystem) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    engine::ui::Canvas& screens = engine::ui::Canvas::Create("EndScreen", 10);
    screens.GetGameObject().SetActive(false);
    engine::ui::Button& next = GameWidgets::PillButton(screens.GetGameObject(), "NextLevelButton", "NEXT",
                                                       GameWidgets::ButtonStyle::Primary);
    int clicks = 0;
    engine::Connection click = next.OnClick.Subscribe([&] {
        ++clicks;
        screens.GetGameObject().SetActive(false);
        w.RebuildStage();
    });
    std::vector<BotOutcome> outcomes;
    // Called with the outcome of a finished kick. The first goal opens the end screen and asks for
    // a press; the click hides the screen and rebuilds the stage, after which the bot kicks again
    // without being told to. The second goal stops it, which gives two kicks and one click.
    w.bot->SetNextStep([&](BotOutcome o) {
        outcomes.push_back(o);
        if (outcomes.size() == 2) {
            return BotAction::Stop();
        }
        // The end screen shows its button at once but lets it take taps only after a moment; a tap
        // before that would be lost, so the bot waits for it.
        screens.GetGameObject().SetActive(true);
        next.SetInteractable(false);
        engine::Tweens::Sequence().AppendInterval(0.5f).AppendCallback([&] { next.SetInteractable(true); });
        return BotAction::Press("NextLevelButton");
    });
    ASSERT_TRUE(w.PlayUntilStopped(60.0f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(outcomes, (std::vector<BotOutcome>{BotOutcome::Goal, BotOutcome::Goal}));
    EXPECT_EQ(w.bot->Kicks(), 2);
}

namespace {

// Records the drag that reaches it.
class DragProbe : public engine::Component,
                  public engine::ui::IBeginDragHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IEndDragHandler {
public:
    // Takes the point where the finger went down, not the current one, because a drag begins after
    // the finger has already moved past the threshold.
    void OnBeginDrag(engine::ui::PointerEventData& d) override { begin = d.pressPosition; }
    void OnDrag(engine::ui::PointerEventData&) override { ++moves; }
    void OnEndDrag(engine::ui::PointerEventData& d) override { end = d.position; }
    std::optional<Vector2> begin;
    std::optional<Vector2> end;
    int moves = 0;
};

}

// A page of a list is turned by a swipe: the bot puts its finger on the object, moves it over a few
// frames by the offset asked for and lifts it there.
TEST(BotPlayerTest, ADragTouchesTheObjectMovesByTheOffsetAndLifts) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    engine::ui::Canvas& page = engine::ui::Canvas::Create("Shop", 10);
    engine::GameObject& strip =
        engine::ui::UiFactory::Element(page.GetGameObject(), "Strip", Vector2(600, 300));
    strip.AddComponent<engine::ui::Image>();
    DragProbe& probe = strip.AddComponent<DragProbe>();
    int steps = 0;
    // The idle step is asked what to do before the bot turns to a kick. The first answer is the
    // drag and the next one stops the bot, so the test ends without a swipe at the ball.
    w.bot->SetIdleStep([&]() -> std::optional<BotAction> {
        return steps++ == 0 ? std::optional<BotAction>(BotAction::Drag("Strip", Vector2(-200.0f, 0.0f)))
                            : std::optional<BotAction>(BotAction::Stop());
    });
    ASSERT_TRUE(w.PlayUntilStopped(5.0f));
    ASSERT_TRUE(probe.begin && probe.end) << "the drag began and ended on the strip";
    EXPECT_EQ(*probe.begin, engine::ui::EventSystem::CenterOf(strip));
    EXPECT_NEAR(probe.end->x - probe.begin->x, -200.0f, 0.01f);
    EXPECT_NEAR(probe.end->y, probe.begin->y, 0.01f);
    // Half of the frames is a lower bound that leaves room for moves spent on crossing the drag
    // threshold.
    EXPECT_GE(probe.moves, BotPlayer::DRAG_FRAMES / 2);
    EXPECT_EQ(w.bot->Swipes(), 0) << "no kick was swiped meanwhile";
}

TEST(BotPlayerTest, AnUnreachableGoalEndsWithTheBallAtRestAndAGatedInputWithNoShot) {
    {
        SCOPED_TRACE("a wall across the whole pitch");
        bot_test::BotWorld w(EXAMPLE);
        ASSERT_TRUE(w.Ready());
        // The wall is 40 wide and stands 6 short of the goal, so no bend gets round it. The solver
        // still returns a plan, marked as not scoring, and the bot kicks it and reports the ball
        // coming to rest.
        w.Wall({0.0f, 2.0f, w.GoalZ() - 6.0f}, {40.0f, 4.0f, 0.5f});
        const BotOutcome outcome = w.PlayOneKick();
        ASSERT_TRUE(w.bot->LastPlan());
        EXPECT_FALSE(w.bot->LastPlan()->prediction.scores);
        EXPECT_EQ(outcome, BotOutcome::Stopped);
        EXPECT_EQ(w.bot->Goals(), 0);
    }
    {
        SCOPED_TRACE("the touch gate switched input off");
        bot_test::BotWorld w(EXAMPLE);
        ASSERT_TRUE(w.Ready());
        w.events.SetEnabled(false);
        // The last callback always answers true, so the bot goes ahead with its swipe although the
        // event system is off. The pointer steps then reach nothing: no shot is heard, the kick is
        // not counted and the ball still waits in PrepareShot.
        w.bot->SetGame(
            {[&] { return w.input; }, [&] { return w.stage; }, [&] { return w.ball; }, [] { return true; }});
        const BotOutcome outcome = w.PlayOneKick();
        EXPECT_EQ(outcome, BotOutcome::NoShot);
        EXPECT_EQ(w.bot->Kicks(), 0);
        EXPECT_EQ(w.ball->BallPhysics()->CurrentBallState(), BallState::PrepareShot);
    }
}

// The press waits for its button, as in the test of the end screen, so it needs a limit of its
// own. The bot must give up before the 60 run out and name the button in the log.
TEST(BotPlayerTest, APressOfSomethingThatNeverAppearsStopsTheBotWithOneErrorLine) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    w.bot->SetNextStep([](BotOutcome) { return BotAction::Press("NoSuchButton"); });
    ASSERT_TRUE(w.PlayUntilStopped(60.0f));
    EXPECT_TRUE(w.profile.log.HasError("NoSuchButton"));
}

TEST(BotPlayerTest, ARunWithTheSameSeedRepeatsSwipeForSwipe) {
    std::vector<Swipe> swipes[2];
    // Both rounds build their own world from the same seed, and the comparison below is exact. The
    // decision to stop depends on the number of swipes planned, not on goals, so both runs yield
    // three whatever the outcomes are.
    for (auto& out : swipes) {
        bot_test::BotWorld w(EXAMPLE, 5);
        ASSERT_TRUE(w.Ready());
        w.AddKeeperAndDefenders();
        w.bot->SetSkill(BotSkill::Average);
        engine::Connection planned =
            w.bot->OnSwipePlanned.Subscribe([&](const SwipePlan& p) { out.push_back(p.swipe); });
        w.bot->SetNextStep([&](BotOutcome) {
            if (out.size() == 3) {
                return BotAction::Stop();
            }
            w.RebuildStage();
            return BotAction::Kick();
        });
        ASSERT_TRUE(w.PlayUntilStopped(90.0f));
    }
    ASSERT_EQ(swipes[0].size(), 3u);
    ASSERT_EQ(swipes[1].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(swipes[0][i].begin, swipes[1][i].begin) << i;
        EXPECT_EQ(swipes[0][i].end, swipes[1][i].end) << i;
    }
    EXPECT_NE(swipes[0][0].end, swipes[0][1].end) << "a human's aim differs from kick to kick";
}

TEST(BotPlayerTest, SkillsAreSpelledAsOnTheCommandLine) {
    for (BotSkill skill : {BotSkill::Exact, BotSkill::Good, BotSkill::Average, BotSkill::Poor}) {
        EXPECT_EQ(ParseBotSkill(BotSkillName(skill)), skill);
    }
    EXPECT_EQ(ParseBotSkill("expert"), std::nullopt);
    EXPECT_EQ(ParseBotSkill(""), std::nullopt);
    EXPECT_EQ(ParseBotSkill("Exact"), std::nullopt) << "the spelling is lower case";
}

namespace {

// A block on the stage that stands beside the straight line at the first frame and shuttles across
// it to `toX` within a second, to stay there: a bot that aims at where it stands now may miss.
void AddShuttleIntoTheLine(bot_test::BotWorld& w, float toX = 4.0f) {
    // The objects hang under the stage and go with it, so a test that rebuilds the stage has to
    // add the shuttle again.
    engine::Transform& parent = w.stage->GetTransform();
    const float z = w.GoalZ() - 6.0f;
    auto point = [&](const char* name, float x) -> engine::GameObject& {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition({x, 2.0f, z});
        go.GetTransform().SetParent(&parent);
        return go;
    };
    // The block is 2 wide and moves evenly for one second. With the default end at 4 its centre is
    // at -4 + 8t, so it covers the straight line at x = 0 from about 0.38 s to 0.63 s and then
    // leaves it free. With an end at 0 it reaches the line at 0.75 s and stays. The long fromDelay
    // keeps it from coming back during a test.
    engine::GameObject& block = point("ShuttleBlock", -4.0f);
    engine::Rigidbody& body = block.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    block.AddComponent<engine::BoxCollider>().SetSize({2.0f, 4.0f, 0.6f});
    MovingObstacle& shuttle = block.AddComponent<MovingObstacle>();
    shuttle.movingTransform = engine::Ref<engine::Rigidbody>(&body);
    shuttle.fromTransfrom = engine::Ref<engine::GameObject>(&point("From", -4.0f));
    shuttle.toTransform = engine::Ref<engine::GameObject>(&point("To", toX));
    shuttle.toDuration = 1.0f;
    shuttle.toAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    shuttle.toRotateAnimationCurve = shuttle.toAnimationCurve;
    shuttle.fromDelay = 1000.0f;
}

}

TEST(BotPlayerTest, TheSolverMeetsAShuttleWhereItWillBeAndNeverPicksATriedSwipeWhileAnotherScores) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    // Standing aside now, across the straight line by the time the ball gets there.
    AddShuttleIntoTheLine(w, 0.0f);
    const SwipeSolver solver(*w.input, engine::Camera::Main());
    const BallPhysics& ball = *w.ball->BallPhysics();
    // An offset as a share of the screen: no sideways part and the full vertical reach, which
    // makes the straightest and strongest kick.
    const Vector2 straight(0.0f, w.input->Settings()->maxYOffset);
    EXPECT_TRUE(solver.PredictWithoutMovingObstacles(*w.stage, ball, straight).scores);
    EXPECT_TRUE(solver.Predict(*w.stage, ball, straight).blocked) << "the shuttle will be in the way";
    const SwipePlan plan = solver.Solve(*w.stage, ball);
    EXPECT_TRUE(plan.prediction.scores);
    EXPECT_GE(plan.prediction.movingClearance, 0.5f) << "the bend passes the shuttle with room to spare";
    EXPECT_FLOAT_EQ(plan.wait, 0.0f);

    // Cells already tried are handed in as a list. They are put behind the others rather than
    // ruled out, so the retry has to find a different cell that also scores.
    const SwipePlan retry = solver.Solve(*w.stage, ball, {plan.cell});
    EXPECT_TRUE(retry.prediction.scores);
    EXPECT_NE(retry.cell, plan.cell) << "a swipe that missed is not tried again first";
}

// A wall across the whole pitch short of the goal, open only in the middle, and a block that stands
// in that opening for three seconds, slides aside for a second and a half, and comes back.
void AddGateThatOpensLater(bot_test::BotWorld& w) {
    const float z = w.GoalZ() - 7.0f;
    // Each wall reaches from 1.2 to 12 on its side, which leaves an opening 2.4 wide. The block is
    // 2.8 wide and covers it with 0.2 to spare at both edges; moved to 3.5 it starts at 2.1 and
    // leaves the opening free. It stands 0.6 behind the walls, and with half depths of 0.2 and 0.3
    // it slides past them without touching.
    w.Wall({-6.6f, 2.0f, z}, {10.8f, 4.0f, 0.4f});
    w.Wall({6.6f, 2.0f, z}, {10.8f, 4.0f, 0.4f});
    engine::Transform& parent = w.stage->GetTransform();
    auto point = [&](const char* name, float x) -> engine::GameObject& {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetPosition({x, 2.0f, z + 0.6f});
        go.GetTransform().SetParent(&parent);
        return go;
    };
    engine::GameObject& block = point("GateBlock", 0.0f);
    engine::Rigidbody& body = block.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    block.AddComponent<engine::BoxCollider>().SetSize({2.8f, 4.0f, 0.6f});
    MovingObstacle& gate = block.AddComponent<MovingObstacle>();
    gate.movingTransform = engine::Ref<engine::Rigidbody>(&body);
    // Sets off from the opening, shuts it at once, and opens it again after three seconds.
    gate.isTo = true;
    gate.toTransform = engine::Ref<engine::GameObject>(&point("Shut", 0.0f));
    gate.fromTransfrom = engine::Ref<engine::GameObject>(&point("Open", 3.5f));
    gate.toAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    gate.toRotateAnimationCurve = gate.toAnimationCurve;
    gate.fromAnimationCurve = gate.toAnimationCurve;
    gate.fromRotateAnimationCurve = gate.toAnimationCurve;
    // One round takes 0.3 s to shut, 3 s shut, 0.3 s to open and 1.5 s open. The way is first free
    // a little after 3.3 s, so a kick held back by 2.5 s meets an open gate once the flight time
    // is added.
    gate.toDuration = 0.3f;
    gate.fromDelay = 3.0f;
    gate.fromDuration = 0.3f;
    gate.toDelay = 1.5f;
}

TEST(BotPlayerTest, TheBotWaitsForAGapThatOpensLaterAndKicksThroughIt) {
    bot_test::BotWorld w(EXAMPLE);
    ASSERT_TRUE(w.Ready());
    AddGateThatOpensLater(w);
    // The bot plans its kick in this frame, as the solver below does.
    w.engine.RunFrames(1);
    const SwipeSolver solver(*w.input, engine::Camera::Main());
    const BallPhysics& ball = *w.ball->BallPhysics();
    const Vector2 straight(0.0f, w.input->Settings()->maxYOffset);
    EXPECT_TRUE(solver.Predict(*w.stage, ball, straight).blocked) << "the gate is shut for three seconds";
    EXPECT_TRUE(solver.Predict(*w.stage, ball, straight, 2.5f).scores) << "and then open";

    const SwipePlan plan = solver.Solve(*w.stage, ball);
    ASSERT_TRUE(plan.prediction.scores);
    EXPECT_GT(plan.wait, 1.0f) << "no swipe gets through before the gate opens";
    EXPECT_LT(plan.wait, 3.5f) << "the first opening is taken";
    // The swipe is turned back into an offset as a share of the screen, the form Predict takes,
    // and tried with no wait. This shows that the delay makes the plan score, not the bend alone.
    EXPECT_FALSE(
        solver.Predict(*w.stage, ball, (plan.swipe.end - plan.swipe.begin) / w.input->Resolution()).scores)
        << "the same swipe without the wait meets the gate";

    EXPECT_EQ(w.PlayOneKick(), BotOutcome::Goal);
    ASSERT_TRUE(w.bot->LastPlan());
    EXPECT_GT(w.bot->LastPlan()->wait, 1.0f);
}

TEST(BotPlayerTest, AStageWithAShuttlingBlockInTheLineIsScoredWithinAFewAttemptsNeverRepeatingAMiss) {
    for (const char* stage : {EXAMPLE, "Stages/Forest/Forest_Medium_3"}) {
        SCOPED_TRACE(stage);
        const bool synthetic = stage == std::string(EXAMPLE);
        bot_test::BotWorld w(stage);
        ASSERT_TRUE(w.Ready());
        // The other stage is played with the obstacles it brings along.
        if (synthetic) {
            AddShuttleIntoTheLine(w);
        }
        std::vector<Swipe> misses;
        std::optional<Swipe> planned;
        engine::Connection plan =
            w.bot->OnSwipePlanned.Subscribe([&](const SwipePlan& p) { planned = p.swipe; });
        int attempts = 0;
        bool scored = false;
        // The swipe planned last belongs to the kick that has just ended. On a miss it is compared
        // with the earlier misses first and added afterwards, as it would otherwise match itself.
        // The fourth miss stops the run, and the check after the loop of play then reports that
        // there was no goal.
        w.bot->SetNextStep([&](BotOutcome o) {
            ++attempts;
            if (o == BotOutcome::Goal) {
                scored = true;
                return BotAction::Stop();
            }
            if (planned) {
                for (const Swipe& miss : misses) {
                    EXPECT_FALSE(miss.begin == planned->begin && miss.end == planned->end)
                        << "a miss repeated";
                }
                misses.push_back(*planned);
            }
            if (attempts == 4) {
                return BotAction::Stop();
            }
            // A miss restarts the stage as it was, block and all, as a lost level does.
            w.RebuildStage();
            if (synthetic) {
                AddShuttleIntoTheLine(w);
            }
            return BotAction::Kick();
        });
        ASSERT_TRUE(w.PlayUntilStopped(120.0f));
        EXPECT_TRUE(scored) << "no goal in " << attempts << " attempts";
    }
}
