#include "bot/BotPlayer.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "bot/KeyAim.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "levels/BonusStage.h"
#include "levels/Stage.h"

#include <algorithm>
#include <cmath>

namespace {

// A player taps a button once it shows and takes taps: nothing lies over it (a dimmer, a popup still
// flying in) and it is interactable.
bool IsTappable(engine::ui::EventSystem& events, engine::GameObject& target) {
    engine::GameObject* top = events.RaycastTop(engine::ui::EventSystem::CenterOf(target));
    if (!top || !top->GetTransform().IsChildOf(&target.GetTransform())) {
        return false;
    }
    const engine::ui::Selectable* control = target.GetComponent<engine::ui::Selectable>();
    return !control || control->IsInteractable();
}

}

engine::GameObject* BotPlayer::FindShown(const std::string& name) {
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        return nullptr;
    }
    for (const auto& scene : running->Scenes()) {
        if (engine::GameObject* found = scene->Find(name); found && found->ActiveInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

bool BotPlayer::CanTap(engine::GameObject& target) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return events && events->Enabled() && IsTappable(*events, target);
}

std::vector<SwipeCell> BotPlayer::TriedSwipes(const std::string& stage) const {
    const auto found = tried.find(stage);
    return found == tried.end() ? std::vector<SwipeCell>{} : found->second;
}

void BotPlayer::Awake() {
    const auto scored = [this] {
        if (state == State::Flying || state == State::WaitingForShot) {
            ++goals;
            Finish(BotOutcome::Goal);
        }
    };
    subscriptions += Stage::OnStageCompleted.Subscribe([scored](Stage&) { scored(); });
    // A bonus stage completes only after its last kick, but every one of its goals is a goal.
    subscriptions += BonusStage::OnBonusGoal.Subscribe([scored](const engine::Vector3&, int) { scored(); });
    subscriptions += Ball::OnShot.Subscribe([this] {
        if (state != State::Swiping && state != State::WaitingForShot) {
            return;
        }
        ++kicks;
        // A kick inside the lift itself (no run-up) comes before the wait for it begins.
        runUpSeconds = state == State::WaitingForShot ? waited : 0.0f;
        state = State::Flying;
        waited = 0.0f;
        Ball* ball = game.ball ? game.ball() : nullptr;
        stopSubscription = {};
        if (ball && ball->BallPhysics()) {
            stopSubscription = ball->BallPhysics()->OnBallStopped.Subscribe([this] {
                if (state == State::Flying) {
                    Finish(BotOutcome::Stopped);
                }
            });
        }
    });
}

bool BotPlayer::CanKick() const {
    if (game.canKick) {
        return game.canKick();
    }
    const Ball* ball = game.ball ? game.ball() : nullptr;
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return ball && ball->BallPhysics() && ball->BallPhysics()->CurrentBallState() == BallState::PrepareShot &&
           events && events->Enabled();
}

void BotPlayer::Update() {
    if (pending) {
        const BotOutcome outcome = *pending;
        pending.reset();
        OnOutcome.Raise(outcome);
        Apply(next ? next(outcome) : BotAction::Kick());
    }
    switch (state) {
    case State::WaitingToKick:
        if (std::optional<BotAction> now = idle ? idle() : std::nullopt) {
            Apply(*now);
            if (state == State::Pressing) {
                RunPress();
            }
        } else if (CanKick()) {
            StartSwipe();
        }
        break;
    case State::Swiping:
        RunGesture();
        break;
    case State::WaitingForShot:
        waited += engine::Time::DeltaTime();
        if (waited > SHOT_TIMEOUT) {
            Finish(BotOutcome::NoShot);
        }
        break;
    case State::Flying:
        if (!game.ball || !game.ball()) {
            Finish(BotOutcome::BallLost);
            break;
        }
        waited += engine::Time::DeltaTime();
        if (waited > FLIGHT_TIMEOUT) {
            Finish(BotOutcome::TimedOut);
        }
        break;
    case State::Pressing:
        RunPress();
        break;
    case State::Stopped:
        break;
    }
}

void BotPlayer::StartSwipe() {
    BezieControll* input = game.input ? game.input() : nullptr;
    const Stage* stage = game.stage ? game.stage() : nullptr;
    const Ball* ball = game.ball ? game.ball() : nullptr;
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!input || !stage || !ball || !ball->BallPhysics() || !events) {
        return;
    }
    plannedStage = stage->GetGameObject().Name();
    // The gesture's pace is known before its aim, so the plan knows when the ball will be kicked.
    SwipeGesture::Timing timing = SwipeGesture::Timing::Draw(skill);
    const float lead = static_cast<float>(timing.ReleaseFrame()) * FRAME_SECONDS + runUpSeconds;
    std::optional<SwipePlan> forKey;
    if (seekKeys) {
        forKey = KeyAim(*input, engine::Camera::Main())
                     .Solve(*stage, *ball->BallPhysics(), skill, tried[plannedStage], lead);
    }
    if (forKey) {
        lastPlan = std::move(forKey);
    } else {
        const SwipeSolver solver(*input, engine::Camera::Main());
        lastPlan = solver.Solve(*stage, *ball->BallPhysics(), skill, tried[plannedStage], lead);
    }
    // Waiting for a gap is a longer look before the finger goes down.
    timing.reactionFrames += static_cast<int>(std::lround(lastPlan->wait / FRAME_SECONDS));
    OnSwipePlanned.Raise(*lastPlan);
    gesture = SwipeGesture::Build(lastPlan->swipe, timing, events->DragThreshold());
    gestureFrame = 0;
    state = State::Swiping;
    ++swipes;
    RunGesture();
}

void BotPlayer::RunGesture() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!events) {
        Finish(BotOutcome::NoShot);
        return;
    }
    if (gestureFrame < gesture.frames.size()) {
        // Copied: a pointer event may kick the ball, and the kick may start the next plan.
        const std::vector<PointerStep> steps = gesture.frames[gestureFrame++];
        for (const PointerStep& step : steps) {
            switch (step.kind) {
            case PointerStep::Kind::Down:
                events->PointerDown(POINTER_ID, step.position);
                break;
            case PointerStep::Kind::Move:
                events->PointerMove(POINTER_ID, step.position);
                break;
            case PointerStep::Kind::Up:
                events->PointerUp(POINTER_ID, step.position);
                break;
            }
        }
    }
    if (state == State::Swiping && gestureFrame >= gesture.frames.size()) {
        state = State::WaitingForShot;
        waited = 0.0f;
    }
}

void BotPlayer::Finish(BotOutcome outcome) {
    stopSubscription = {};
    if (outcome == BotOutcome::Goal) {
        tried.erase(plannedStage);
    } else if (outcome != BotOutcome::BallLost && lastPlan && lastPlan->cell.column >= 0) {
        std::vector<SwipeCell>& missed = tried[plannedStage];
        // Every scoring swipe has failed once when the solver hands back a tried one: start over.
        if (std::find(missed.begin(), missed.end(), lastPlan->cell) != missed.end()) {
            missed.clear();
        }
        missed.push_back(lastPlan->cell);
    }
    // The next step is asked in the bot's own update, not inside the physics callback that told of it.
    state = State::WaitingToKick;
    pending = outcome;
}

void BotPlayer::Apply(const BotAction& action) {
    switch (action.kind) {
    case BotAction::Kind::Kick:
        state = State::WaitingToKick;
        break;
    case BotAction::Kind::Press:
    case BotAction::Kind::Drag:
        state = State::Pressing;
        pressTarget = action.target;
        pressDown = false;
        dragBy.reset();
        if (action.kind == BotAction::Kind::Drag) {
            dragBy = action.offset;
        }
        dragFrame = 0;
        waited = 0.0f;
        break;
    case BotAction::Kind::Stop:
        state = State::Stopped;
        break;
    }
}

void BotPlayer::RunPress() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    engine::GameObject* target = FindShown(pressTarget);
    // A tap while the event system is off would be lost, so the bot waits for it as for the button.
    if (events && dragBy && pressDown) {
        // The finger goes on from where it touched down even when the object moves with it.
        ++dragFrame;
        const engine::Vector2 at =
            dragFrom + *dragBy * (static_cast<float>(std::min(dragFrame, DRAG_FRAMES)) / DRAG_FRAMES);
        if (dragFrame <= DRAG_FRAMES) {
            events->PointerMove(POINTER_ID, at);
            return;
        }
        events->PointerUp(POINTER_ID, at);
        dragBy.reset();
        state = State::WaitingToKick;
        return;
    }
    if (events && target && (pressDown || CanTap(*target))) {
        // Down in one frame, up in the next, as a tap is.
        const engine::Vector2 at = engine::ui::EventSystem::CenterOf(*target);
        if (!pressDown) {
            events->PointerDown(POINTER_ID, at);
            pressDown = true;
            dragFrom = at;
            return;
        }
        events->PointerUp(POINTER_ID, at);
        state = State::WaitingToKick;
        return;
    }
    waited += engine::Time::UnscaledDeltaTime();
    if (waited > PRESS_TIMEOUT) {
        engine::Log::Error("BotPlayer: nothing named \"{}\" to press after {} s; the bot stops", pressTarget,
                           PRESS_TIMEOUT);
        state = State::Stopped;
    }
}
