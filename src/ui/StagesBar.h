#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
class Text;
}

namespace Ui {

class StageImage;
struct UiSettings;

/// The stage bar at the top of the screen: one circle per stage of the current level (passed ones
/// full, the current one half full, coming ones empty) between two caps that carry the current and
/// the next level number, the next one with the finish flag. It slides up out of view on `Hide` and
/// back on `Show`; its tweens are identified by the bar.
class StagesBar : public engine::Component {
public:
    /// Builds the bar under `parent` with the values of `settings`.
    static StagesBar& Create(engine::GameObject& parent, const UiSettings& settings);

    /// Slides the bar to its shown position.
    void Show();
    /// Slides the bar out of view, `yOffset` above its shown position.
    void Hide();

    /// A new level of `stagesCount` stages numbered `levelNumber` (counted from 1) is ready: lays out
    /// its circles with the first half full and shows the two level numbers.
    void LevelManager_OnLevelCreated(int stagesCount, int levelNumber, bool isBonus);
    /// Stage `stageNumber` (from 0) was completed: circles up to it fill, the next one half fills.
    void Level_OnStageCompleted(int stageNumber);
    /// The level is being replaced: its circles go at once.
    void LevelManager_OnLevelDestroyed();

    /// The circles of the current level, in order.
    const std::vector<engine::Ref<StageImage>>& ExistedStages() const { return existedStages; }
    /// The two level numbers as shown.
    const engine::ui::Text* CurrentLevelText() const { return currentLevelText.Get(); }
    const engine::ui::Text* NextLevelText() const { return nextLevelText.Get(); }
    /// The two caps of the row.
    engine::ui::RectTransform* BeginStage() const { return beginStage.Get(); }
    engine::ui::RectTransform* EndStage() const { return endStage.Get(); }
    /// The panel that slides.
    engine::ui::RectTransform* AnimationTransform() const { return animaionTransform.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void LearnShownPosition();
    void MoveTo(float y);

    engine::Ref<engine::ui::RectTransform> animaionTransform;
    engine::Ref<engine::ui::RectTransform> stagesTransform;
    engine::Ref<engine::ui::RectTransform> beginStage;
    engine::Ref<engine::ui::RectTransform> endStage;
    engine::Ref<engine::ui::Text> currentLevelText;
    engine::Ref<engine::ui::Text> nextLevelText;
    float yOffset = 400.0f;
    AnimationInfo showAnimationInfo;
    float distanceBetweenStages = 26.0f;
    float distanceForBorderElements = 34.0f;
    float circleDiameter = 56.0f;
    float halfFilledScale = 0.5f;
    float filledScale = 1.0f;
    AnimationInfo fillAnimationInfo;
    std::vector<engine::Ref<StageImage>> existedStages;
    std::optional<float> beginYPosition;
};

}
