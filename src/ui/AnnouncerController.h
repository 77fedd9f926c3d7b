#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace engine {
class Collider;
class GameObject;
}

namespace Ui {

class BaseAnnouncer;
class BonusGoalAnnouncer;
struct UiSettings;

/// Shows a praise caption after every goal, drawn from the difficult set when the ball touched
/// anything but the goal on its way in (a defender, an obstacle, a post of something else) and from
/// the normal set otherwise; a new caption fades the previous one out. It also shows a coin amount
/// rising over a point of the world on request.
class AnnouncerController : public engine::Component {
public:
    /// Builds one caption under the given parent; an empty template is an entry that shows nothing.
    using AnnouncerTemplate = std::function<BaseAnnouncer&(engine::GameObject& parent)>;

    /// Builds the controller under `parent`, its caption templates made from the text sets of
    /// `settings` (an empty set is an empty entry).
    static AnnouncerController& Create(engine::GameObject& parent, const UiSettings& settings);

    /// The two caption lists.
    void SetWinAnnouncersPrefabs(std::vector<AnnouncerTemplate> value) {
        winAnnouncersPrefabs = std::move(value);
    }
    void SetDifficultWinAnnouncerPrefabs(std::vector<AnnouncerTemplate> value) {
        difficultWinAnnouncerPrefabs = std::move(value);
    }

    /// A goal: the previous caption fades out and a new one is drawn and shown.
    void FootballGoal_OnAnnouncerGoal();
    /// The ball was put on the next stage: the next goal starts clean.
    void Level_OnNextStageReady();
    /// The ball touched `other`: anything not part of a goal makes the win difficult.
    void BallPhysics_OnBallCollided(engine::Collider& other);
    /// Shows "+`coinsCount`" rising over the world point `position`.
    void ShowBonusCoinsAnnouncer(const engine::Vector3& position, int coinsCount);

    /// True once the ball touched something else than a goal on this stage.
    bool IsDifficultWin() const { return isDifficultWin; }
    /// The caption shown last, or nullptr once it is gone.
    BaseAnnouncer* LastWinAnnouncer() const { return lastWinAnnouncer.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<AnnouncerTemplate> winAnnouncersPrefabs;
    std::vector<AnnouncerTemplate> difficultWinAnnouncerPrefabs;
    engine::Ref<engine::GameObject> announcerTransform;
    engine::Ref<BaseAnnouncer> lastWinAnnouncer;
    bool isDifficultWin = false;
    engine::Connections connections;
};

}
