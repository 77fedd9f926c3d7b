#pragma once

#include "bot/BotSkill.h"
#include "bot/SwipeGesture.h"
#include "bot/SwipeSolver.h"
#include "characters/HumanoidClips.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class Ball;
class BezieControll;
class Stage;

/// How one kick of the bot ended.
enum class BotOutcome {
    /// A stage was completed, or a goal scored on a bonus stage (which completes after its last kick).
    Goal = 0,
    /// The ball came to rest without a goal.
    Stopped = 1,
    /// The swipe was made but no kick followed (too short, input switched off, no shot allowed).
    NoShot = 2,
    /// Neither a goal nor a stop within the flight's time limit.
    TimedOut = 3,
    /// The ball was destroyed while the bot waited (the level was torn down).
    BallLost = 4,
};

/// What the bot does after an outcome.
struct BotAction {
    enum class Kind { Kick, Press, Drag, Stop };
    Kind kind = Kind::Kick;
    /// For `Press` and `Drag`: the name of the object to tap or to drag from (a button, a list tile).
    std::string target;
    /// For `Drag`: how far the finger moves from the object's centre, in screen pixels.
    engine::Vector2 offset{0.0f, 0.0f};

    /// Kick again as soon as a kick is allowed.
    static BotAction Kick() { return {Kind::Kick, {}}; }
    /// Tap the object named `name` (waiting for it to appear), then kick when allowed.
    static BotAction Press(std::string name) { return {Kind::Press, std::move(name)}; }
    /// Put a finger on the object named `name` (waiting for it as for a tap), move it by `by` screen
    /// pixels over a few frames and lift it: the swipe that turns a page.
    static BotAction Drag(std::string name, engine::Vector2 by) { return {Kind::Drag, std::move(name), by}; }
    /// Stop playing.
    static BotAction Stop() { return {Kind::Stop, {}}; }
};

/// Plays the game the way a player does, through the same pointer events: when a kick is allowed it
/// plans a swipe for the current stage, performs it through the UI event system as a finger would
/// (press, drag start, drags across frames at the skill's pace, release), waits for the outcome (a
/// goal, the ball at rest, or a time limit), then asks its next step what to do: kick again, tap a
/// button by name with the same events, or stop. Where the game is (kick input, stage, ball) and what
/// comes next are given as functions, so the level cycle and the screens plug in as they land.
class BotPlayer : public engine::Component {
public:
    /// Pointer id of the bot's finger.
    static constexpr int POINTER_ID = 7;
    /// Seconds of game time the bot waits for the kick after releasing, and for the outcome after it.
    static constexpr float SHOT_TIMEOUT = 4.0f;
    static constexpr float FLIGHT_TIMEOUT = 15.0f;
    /// Seconds the bot waits for an object it should tap to appear.
    static constexpr float PRESS_TIMEOUT = 10.0f;
    /// Frames a drag takes from touching down to lifting the finger.
    static constexpr int DRAG_FRAMES = 10;

    /// Where the bot finds the game. `input`, `stage` and `ball` answer nullptr while there is none;
    /// `canKick` (optional) says whether a kick is allowed now, otherwise a kick is allowed whenever
    /// the ball waits on its stage and the event system is on.
    struct Game {
        std::function<BezieControll*()> input;
        std::function<Stage*()> stage;
        std::function<Ball*()> ball;
        std::function<bool()> canKick;
    };
    /// Chooses the next action from the last outcome.
    using NextStep = std::function<BotAction(BotOutcome)>;

    /// Raised with the plan just before its swipe starts.
    engine::Event<const SwipePlan&> OnSwipePlanned;
    /// Raised with every outcome, before the next step is asked.
    engine::Event<BotOutcome> OnOutcome;

    void SetGame(Game value) { game = std::move(value); }
    void SetSkill(BotSkill value) { skill = value; }
    /// Whether the bot aims to take the key lying on a stage on its way to the goal (`KeyAim`), where
    /// a scoring swipe passes through it; off by default.
    void SetSeekKeys(bool value) { seekKeys = value; }
    BotSkill Skill() const { return skill; }
    /// Kicks again after every outcome when none is set.
    void SetNextStep(NextStep value) { next = std::move(value); }
    /// Asked every frame while the bot waits for a kick, before it looks whether one is allowed: an
    /// action to take now (a button a screen has just shown), or nothing to go on waiting.
    using IdleStep = std::function<std::optional<BotAction>()>;
    void SetIdleStep(IdleStep value) { idle = std::move(value); }
    /// The active object named `name` in any loaded scene, or nullptr.
    static engine::GameObject* FindShown(const std::string& name);
    /// True when a tap on `target` would reach it now: the event system is on, nothing lies over it
    /// and it is interactable.
    static bool CanTap(engine::GameObject& target);

    /// Seconds from the finger's lift to the kick, as the bot expects them before it has seen a kick
    /// (the kicker's run-up); each kick then shows the real figure, which the next plan uses.
    void SetRunUpSeconds(float value) { runUpSeconds = value; }
    float RunUpSeconds() const { return runUpSeconds; }
    /// Game seconds of one frame as the bot counts its gestures' frames: the headless step.
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    /// Swipes performed, kicks that followed, goals scored.
    int Swipes() const { return swipes; }
    int Kicks() const { return kicks; }
    int Goals() const { return goals; }
    /// True once a next step said stop.
    bool IsStopped() const { return state == State::Stopped; }
    /// The plan of the last swipe, if any.
    const std::optional<SwipePlan>& LastPlan() const { return lastPlan; }
    /// Swipes that failed on the stage named `stage` since its last goal; its next plan avoids them.
    std::vector<SwipeCell> TriedSwipes(const std::string& stage) const;

protected:
    void Awake() override;
    void Update() override;

private:
    enum class State { WaitingToKick, Swiping, WaitingForShot, Flying, Pressing, Stopped };

    bool CanKick() const;
    void StartSwipe();
    void RunGesture();
    void Finish(BotOutcome outcome);
    void Apply(const BotAction& action);
    void RunPress();

    Game game;
    BotSkill skill = BotSkill::Exact;
    bool seekKeys = false;
    NextStep next;
    IdleStep idle;
    State state = State::WaitingToKick;
    SwipeGesture gesture;
    std::size_t gestureFrame = 0;
    float waited = 0.0f;
    float runUpSeconds = HumanoidClips::KICK_HIT_TIME;
    std::string pressTarget;
    bool pressDown = false;
    // A drag in progress: how far it goes, where it started and the frames it has run.
    std::optional<engine::Vector2> dragBy;
    engine::Vector2 dragFrom{0.0f, 0.0f};
    int dragFrame = 0;
    std::optional<SwipePlan> lastPlan;
    // Like a player, the bot remembers what missed on each stage, by the stage's name: a lost level
    // restarts from its first stage, and the memory of its later ones must outlive that, or a
    // deterministic aim loops on one miss for ever.
    std::map<std::string, std::vector<SwipeCell>> tried;
    std::string plannedStage;
    std::optional<BotOutcome> pending;
    int swipes = 0;
    int kicks = 0;
    int goals = 0;
    engine::Connections subscriptions;
    engine::Connection stopSubscription;
};
