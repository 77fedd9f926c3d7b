/*
 * Shows praise when a goal is scored and the coin count over a bonus goal. `Create` builds the
 * objects and turns the settings' word sets into announcer factories; `Awake` subscribes to the
 * game's events, which drive the rest. Ball collisions set a flag that picks the harder set of
 * praise for the next goal, and the next stage clears it.
 */
#include "ui/AnnouncerController.h"

#include "ball/BallPhysics.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "levels/BonusStage.h"
#include "levels/FootballGoal.h"
#include "levels/Level.h"
#include "ui/BonusGoalAnnouncer.h"
#include "ui/UiSettings.h"
#include "ui/WinAnnouncer.h"

namespace Ui {

namespace {

// The words shown draw from a sequence of their own, so the captions move no other draw of a seeded
// run (the bot, the next level's play).
engine::RandomStream wordsRandom("announcer");

// Makes one factory per set of words. An empty set becomes an empty function and keeps its place,
// so it can still be drawn and then shows nothing. The factories capture copies of the words and
// timing, so they do not depend on the settings staying alive.
std::vector<AnnouncerController::AnnouncerTemplate>
Templates(const std::vector<std::vector<std::string>>& sets, const AnimationInfo& fade, float delayForHide) {
    std::vector<AnnouncerController::AnnouncerTemplate> out;
    for (const std::vector<std::string>& texts : sets) {
        if (texts.empty()) {
            out.emplace_back();
            continue;
        }
        out.emplace_back([texts, fade, delayForHide](engine::GameObject& parent) -> BaseAnnouncer& {
            return WinAnnouncer::Create(parent, texts, fade, delayForHide);
        });
    }
    return out;
}

}

AnnouncerController& AnnouncerController::Create(engine::GameObject& parent, const UiSettings& settings) {
    engine::GameObject& root =
        engine::ui::UiFactory::Element(parent, "Announcers", engine::Vector2(1080.0f, 1920.0f));
    engine::ui::RectTransform::Of(root).Stretch();
    // The praise sits in the upper half, over the goal.
    engine::GameObject& captions =
        engine::ui::UiFactory::Element(root, "AnnouncerTransform", engine::Vector2(10.0f));
    engine::ui::RectTransform::Of(captions).SetAnchoredPosition(engine::Vector2(0.0f, 420.0f));
    AnnouncerController& controller = root.AddComponent<AnnouncerController>();
    // These fields are set after the component is added. `Awake` only subscribes and reads none of
    // them, so it may run first.
    controller.announcerTransform = &captions;
    controller.winAnnouncersPrefabs = Templates(
        settings.winAnnouncerTexts, settings.announcerFadeAnimationInfo, settings.announcerDelayForHide);
    controller.difficultWinAnnouncerPrefabs =
        Templates(settings.difficultWinAnnouncerTexts, settings.announcerFadeAnimationInfo,
                  settings.announcerDelayForHide);
    return controller;
}

void AnnouncerController::Awake() {
    connections += FootballGoal::OnAnnouncerGoal.Subscribe([this] { FootballGoal_OnAnnouncerGoal(); });
    connections += Level::OnNextStageReady.Subscribe([this] { Level_OnNextStageReady(); });
    connections += BallPhysics::OnBallCollided.Subscribe(
        [this](engine::Collider& other) { BallPhysics_OnBallCollided(other); });
    // A goal on a bonus stage says how many coins it was worth, over the goal.
    connections += BonusStage::OnBonusGoal.Subscribe(
        [this](engine::Vector3 position, int coins) { ShowBonusCoinsAnnouncer(position, coins); });
}

void AnnouncerController::BallPhysics_OnBallCollided(engine::Collider& other) {
    // A collider counts as part of the goal if it or an object above it has a `FootballGoal`. One
    // touch of anything else makes the win a difficult one until the next stage is ready.
    if (!isDifficultWin && !other.GetGameObject().GetComponentInParent<FootballGoal>()) {
        isDifficultWin = true;
    }
}

void AnnouncerController::Level_OnNextStageReady() {
    isDifficultWin = false;
}

void AnnouncerController::FootballGoal_OnAnnouncerGoal() {
    // The previous caption is hidden before the choice, so it goes even when the draw below shows
    // nothing new.
    if (lastWinAnnouncer) {
        lastWinAnnouncer->Hide(false);
    }
    const std::vector<AnnouncerTemplate>& list =
        isDifficultWin ? difficultWinAnnouncerPrefabs : winAnnouncersPrefabs;
    if (list.empty() || !announcerTransform) {
        return;
    }
    // Each set has its own slot in the draw. With four sets of which one is empty, that slot
    // stands for a goal without words.
    const AnnouncerTemplate& make = list[std::size_t(wordsRandom.Range(0, int(list.size())))];
    if (!make) {
        return;
    }
    BaseAnnouncer& announcer = make(*announcerTransform);
    announcer.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    announcer.Initialize(engine::Vector2(0.0f));
    announcer.Show(false);
    // Remembered so that the next goal can hide this caption if it is still up.
    lastWinAnnouncer = &announcer;
}

void AnnouncerController::ShowBonusCoinsAnnouncer(const engine::Vector3& position, int coinsCount) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    // Viewport coordinates run from 0 to 1 across the camera's view, with the origin at the lower
    // left.
    const engine::Vector3 v = camera->WorldToViewportPoint(position);
    // Parented to the controller's own stretched object, not to the small caption object, because
    // the position is scaled by that object's size.
    BonusGoalAnnouncer& announcer = BonusGoalAnnouncer::Create(GetGameObject());
    auto& rect = engine::ui::RectTransform::Of(announcer.GetGameObject());
    // Placed from the controller's lower-left corner, as the viewport counts.
    rect.SetAnchors(engine::Vector2(0.0f), engine::Vector2(0.0f));
    const engine::Vector2 size = engine::ui::RectTransform::Of(GetGameObject()).Size();
    announcer.SetCoinsCount(coinsCount);
    // Scales the viewport point to the controller's rectangle: at a size of 1080 by 1920, the
    // point (0.5, 0.75) gives (540, 1440).
    announcer.Initialize(engine::Vector2(v.x * size.x, v.y * size.y));
    announcer.Show(false);
}

void AnnouncerController::OnDestroy() {
    // The subscribed lambdas hold `this`, so they must be dropped before the controller goes.
    connections.Clear();
}

}
