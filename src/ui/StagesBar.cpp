/*
 * Builds a bar of stage circles between two numbered caps and keeps it in step with the level.
 * Create makes the fixed parts and copies the settings; LevelManager_OnLevelCreated adds the
 * circles and places the caps, and Level_OnStageCompleted advances the fills.
 * LevelManager_OnLevelDestroyed has to empty the list before the next level adds its own circles,
 * since they are appended. Show and Hide slide only the panel, to heights measured from the
 * position that LearnShownPosition stores.
 */
#include "ui/StagesBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "ui/StageImage.h"
#include "ui/UiSettings.h"

#include <string>

namespace Ui {

namespace {

constexpr float CAP_DIAMETER = 96.0f;
constexpr float FLAG_POLE_WIDTH = 7.0f;
constexpr float FLAG_POLE_HEIGHT = 52.0f;
// Split into the columns and rows below, the cloth gives squares of 39 / 3 = 13 by 26 / 2 = 13;
// changing one of these numbers alone makes the checks oblong.
const engine::Vector2 FLAG_CLOTH(39.0f, 26.0f);
constexpr int FLAG_COLUMNS = 3;
constexpr int FLAG_ROWS = 2;

engine::ui::RectTransform& Cap(engine::GameObject& parent, const std::string& name, engine::ui::Color color) {
    engine::GameObject& cap = engine::ui::UiFactory::Element(parent, name, engine::Vector2(CAP_DIAMETER));
    engine::ui::Image& disc = cap.AddComponent<engine::ui::Image>();
    disc.SetShape(engine::ui::Image::Shape::Circle);
    disc.SetColor(color);
    disc.SetBorder(7.0f, engine::ui::Color::Hex(0xffffff));
    disc.SetShadow(engine::Vector2(0.0f, -6.0f), 8.0f, engine::ui::Color::Hex(0x000000, 0.3f));
    disc.SetRaycastTarget(false);
    return engine::ui::RectTransform::Of(cap);
}

}

StagesBar& StagesBar::Create(engine::GameObject& parent, const UiSettings& settings) {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    engine::GameObject& root = UiFactory::Element(parent, "StagesBar", engine::Vector2(1080.0f, 160.0f));
    auto& rootRect = engine::ui::RectTransform::Of(root);
    rootRect.SetAnchors(engine::Vector2(0.0f, 1.0f), engine::Vector2(1.0f, 1.0f));
    rootRect.SetPivot(engine::Vector2(0.5f, 1.0f));
    rootRect.SetSizeDelta(engine::Vector2(0.0f, 160.0f));
    rootRect.SetAnchoredPosition(engine::Vector2(0.0f, -150.0f));

    // The panel is a child of its own so that sliding changes its y and leaves the root's offset
    // of -150 alone.
    engine::GameObject& panel = UiFactory::Element(root, "Panel", engine::Vector2(1080.0f, 160.0f));
    auto& panelRect = engine::ui::RectTransform::Of(panel);
    panelRect.Stretch();

    engine::GameObject& row = UiFactory::Element(panel, "Stages", engine::Vector2(10.0f, 60.0f));
    auto& layout = row.AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout.SetSpacing(settings.distanceBetweenStages);
    layout.SetChildAlignment(engine::ui::TextAnchor::MiddleCenter);
    layout.SetFitContent(true);

    StagesBar& bar = root.AddComponent<StagesBar>();
    bar.animaionTransform = &panelRect;
    bar.stagesTransform = &engine::ui::RectTransform::Of(row);
    bar.beginStage = &Cap(panel, "BeginStage", Color::Hex(0x4cd964));
    bar.endStage = &Cap(panel, "EndStage", Color::Hex(0xffc83d));
    // Each cap's pivot is its inner edge, so the row's length alone places them.
    bar.beginStage->SetPivot(engine::Vector2(1.0f, 0.5f));
    bar.endStage->SetPivot(engine::Vector2(0.0f, 0.5f));
    bar.currentLevelText = &UiFactory::Label(bar.beginStage->GetGameObject(), "CurrentLevelText", "1", 52.0f,
                                             engine::Vector2(90.0f));
    bar.nextLevelText =
        &UiFactory::Label(bar.endStage->GetGameObject(), "NextLevelText", "2", 52.0f, engine::Vector2(90.0f));
    // The finish flag on the next level's cap: a short pole with a chequered cloth, low enough to stay
    // clear of the counters above the bar.
    engine::GameObject& flag = UiFactory::Element(bar.endStage->GetGameObject(), "Flag",
                                                  engine::Vector2(FLAG_POLE_WIDTH, FLAG_POLE_HEIGHT));
    engine::ui::RectTransform::Of(flag).SetAnchoredPosition(engine::Vector2(33.0f, 42.0f));
    engine::ui::Image& pole = flag.AddComponent<engine::ui::Image>();
    pole.SetShape(engine::ui::Image::Shape::RoundedRect);
    pole.SetCornerRadius(FLAG_POLE_WIDTH * 0.5f);
    pole.SetColor(Color::Hex(0xffffff));
    pole.SetRaycastTarget(false);
    engine::GameObject& cloth = UiFactory::Element(flag, "FlagCloth", FLAG_CLOTH);
    // Measured from centre to centre, x = (7 + 39) / 2 = 23 puts the cloth's left edge on the
    // pole's right edge, and y = (52 - 26) / 2 = 13 brings their tops level.
    engine::ui::RectTransform::Of(cloth).SetAnchoredPosition(
        engine::Vector2((FLAG_POLE_WIDTH + FLAG_CLOTH.x) * 0.5f, (FLAG_POLE_HEIGHT - FLAG_CLOTH.y) * 0.5f));
    engine::ui::Image& clothImage = cloth.AddComponent<engine::ui::Image>();
    clothImage.SetColor(Color::Hex(0xffffff));
    clothImage.SetShadow(engine::Vector2(0.0f, -3.0f), 4.0f, Color::Hex(0x000000, 0.3f));
    clothImage.SetRaycastTarget(false);
    const engine::Vector2 square(FLAG_CLOTH.x / FLAG_COLUMNS, FLAG_CLOTH.y / FLAG_ROWS);
    for (int line = 0; line < FLAG_ROWS; ++line) {
        // Starting at line % 2 staggers the dark squares: columns 0 and 2 on the first line,
        // column 1 on the second. The white cloth itself serves as the other squares.
        for (int column = line % 2; column < FLAG_COLUMNS; column += 2) {
            engine::GameObject& check = UiFactory::Element(cloth, "FlagCheck", square);
            engine::ui::RectTransform::Of(check).SetAnchoredPosition(
                engine::Vector2((static_cast<float>(column) + 0.5f) * square.x - FLAG_CLOTH.x * 0.5f,
                                FLAG_CLOTH.y * 0.5f - (static_cast<float>(line) + 0.5f) * square.y));
            engine::ui::Image& checkImage = check.AddComponent<engine::ui::Image>();
            checkImage.SetColor(Color::Hex(0x1d2a3a));
            checkImage.SetRaycastTarget(false);
        }
    }
    bar.yOffset = settings.stagesBarYOffset;
    bar.showAnimationInfo = settings.stagesBarShowAnimationInfo;
    // The layout group got the same spacing above. LevelManager_OnLevelCreated works out the row's
    // length from this copy, so the two must stay equal or the caps no longer fit the circles.
    bar.distanceBetweenStages = settings.distanceBetweenStages;
    bar.distanceForBorderElements = settings.distanceForBorderElements;
    bar.halfFilledScale = settings.halfFilledScale;
    bar.filledScale = settings.filledScale;
    bar.fillAnimationInfo = settings.stageFillAnimationInfo;
    return bar;
}

void StagesBar::Start() {
    LearnShownPosition();
}

// Stores the panel's y once, on the first call that finds the panel. Show and Hide call it too, in
// case they come before Start; a reading taken after a slide began would mistake a moved position
// for the shown one.
void StagesBar::LearnShownPosition() {
    if (!beginYPosition && animaionTransform) {
        beginYPosition = animaionTransform->AnchoredPosition().y;
    }
}

void StagesBar::Show() {
    LearnShownPosition();
    MoveTo(beginYPosition.value_or(0.0f));
}

void StagesBar::Hide() {
    LearnShownPosition();
    // The target counts from the stored position, not the present one, so a second Hide does not
    // push the bar further up.
    MoveTo(beginYPosition.value_or(0.0f) + yOffset);
}

void StagesBar::MoveTo(float y) {
    // A slide still under way is dropped, so Show right after Hide does not leave two tweens
    // driving the same y.
    engine::Tweens::Kill(*this);
    if (animaionTransform) {
        engine::ui::UiTweens::AnchorPosY(*animaionTransform, y, showAnimationInfo.duration)
            .SetEase(showAnimationInfo.curve)
            .SetId(*this);
    }
}

void StagesBar::LevelManager_OnLevelCreated(int stagesCount, int levelNumber, bool) {
    if (!stagesTransform) {
        return;
    }
    for (int i = 0; i < stagesCount; ++i) {
        StageImage& circle =
            StageImage::Create(stagesTransform->GetGameObject(), "Stage" + std::to_string(i), circleDiameter);
        // Scales and timings have to be set before the HalfFill below, which reads them as it
        // starts its tween.
        circle.SetScales(halfFilledScale, filledScale);
        circle.SetAnimationInfos(fillAnimationInfo, fillAnimationInfo);
        existedStages.emplace_back(&circle);
    }
    if (!existedStages.empty() && existedStages.front()) {
        existedStages.front()->HalfFill();
    }
    const float n = float(stagesCount);
    // There are n circles and n - 1 gaps: three circles of 56 with gaps of 26 make 168 + 52 = 220.
    // With a border distance of 34 the caps' inner edges then stand at -144 and 144.
    const float length = distanceBetweenStages * (n - 1.0f) + circleDiameter * n;
    if (beginStage) {
        beginStage->SetAnchoredPosition(
            engine::Vector2(-0.5f * length - distanceForBorderElements, beginStage->AnchoredPosition().y));
    }
    if (endStage) {
        endStage->SetAnchoredPosition(
            engine::Vector2(0.5f * length + distanceForBorderElements, endStage->AnchoredPosition().y));
    }
    if (currentLevelText) {
        currentLevelText->SetText(std::to_string(levelNumber));
    }
    if (nextLevelText) {
        nextLevelText->SetText(std::to_string(levelNumber + 1));
    }
}

void StagesBar::Level_OnStageCompleted(int stageNumber) {
    // Starting from 0 each time also fills a circle whose own completion was not reported. With
    // three circles, stage 0 fills the first and half fills the second; stage 2 fills all three
    // and has no next one.
    for (int i = 0; i <= stageNumber && i < int(existedStages.size()); ++i) {
        if (existedStages[std::size_t(i)]) {
            existedStages[std::size_t(i)]->Fill();
        }
    }
    const int next = stageNumber + 1;
    if (next >= 0 && next < int(existedStages.size()) && existedStages[std::size_t(next)]) {
        existedStages[std::size_t(next)]->HalfFill();
    }
}

void StagesBar::LevelManager_OnLevelDestroyed() {
    for (const engine::Ref<StageImage>& circle : existedStages) {
        if (circle) {
            // Immediate destruction takes the circles out of the row now, so they do not share it
            // with those of a level created in the same frame.
            engine::GameObject::DestroyImmediate(circle->GetGameObject());
        }
    }
    existedStages.clear();
}

void StagesBar::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
