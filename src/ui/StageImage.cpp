/*
 * Builds a ring with a disc inside it and animates the disc's scale between empty, half and full.
 * HalfFill and Fill both go through ScaleTo, while Reset sets the scale with no animation. The
 * tween carries the component as its id, which lets Reset, ScaleTo and OnDestroy stop it.
 */
#include "ui/StageImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace Ui {

StageImage& StageImage::Create(engine::GameObject& parent, const std::string& name, float diameter) {
    using engine::ui::Color;
    engine::GameObject& root = engine::ui::UiFactory::Element(parent, name, engine::Vector2(diameter));
    engine::ui::Image& ring = root.AddComponent<engine::ui::Image>();
    ring.SetShape(engine::ui::Image::Shape::Circle);
    ring.SetColor(Color::Hex(0x1d2a3a, 0.55f));
    ring.SetBorder(diameter * 0.09f, Color::Hex(0xffffff));
    ring.SetRaycastTarget(false);
    engine::GameObject& disc =
        engine::ui::UiFactory::Element(root, "Fill", engine::Vector2(diameter * 0.72f, diameter * 0.72f));
    engine::ui::Image& discImage = disc.AddComponent<engine::ui::Image>();
    discImage.SetShape(engine::ui::Image::Shape::Circle);
    discImage.SetColor(Color::Hex(0x4cd964));
    discImage.SetRaycastTarget(false);
    StageImage& stage = root.AddComponent<StageImage>();
    stage.filledImage = &disc;
    // filledImage is set only just above, so a Reset made earlier from Awake has no disc to
    // shrink.
    stage.Reset();
    return stage;
}

void StageImage::Awake() {
    Reset();
}

void StageImage::Reset() {
    // A fill still running would go on writing the scale and grow the emptied disc again.
    engine::Tweens::Kill(*this);
    if (filledImage) {
        filledImage->GetTransform().SetLocalScale(engine::Vector3(0.0f));
    }
}

void StageImage::HalfFill() {
    ScaleTo(halfFilledScale, halfFilledScaleAnimationInfo);
}

void StageImage::Fill() {
    ScaleTo(filledScale, filledScaleAnimationInfo);
}

void StageImage::ScaleTo(float scale, const AnimationInfo& info) {
    // Stopping the old tween first means a Fill during a HalfFill leaves one tween on the scale.
    engine::Tweens::Kill(*this);
    if (!filledImage) {
        return;
    }
    engine::Tweens::Scale(filledImage->GetTransform(), scale, info.duration).SetEase(info.curve).SetId(*this);
}

float StageImage::DiscScale() const {
    return filledImage ? filledImage->GetTransform().LocalScale().x : 0.0f;
}

void StageImage::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
