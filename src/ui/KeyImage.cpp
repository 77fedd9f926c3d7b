/*
 * Makes a key icon into a slot whose colour tells full from empty and whose scale tells shown from
 * hidden; the two are independent, so a hidden slot can still be refilled. Show and both forms of
 * Hide end in ScaleTo, which replaces the scale tween already running.
 */
#include "ui/KeyImage.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/UiFactory.h"

namespace Ui {

KeyImage& KeyImage::Create(engine::GameObject& parent, const std::string& name, float size) {
    GameIcon& icon = GameWidgets::IconElement(parent, name, GameIconType::Key, size);
    KeyImage& key = icon.GetGameObject().AddComponent<KeyImage>();
    key.image = &icon;
    key.SetFull(false);
    return key;
}

void KeyImage::Awake() {
    GetTransform().SetLocalScale(engine::Vector3(0.0f));
}

void KeyImage::SetFull(bool value) {
    full = value;
    if (image) {
        // A held key keeps the icon's own gold; an empty slot is a dim silhouette.
        image->SetColor(value ? engine::ui::Color::Hex(0xffffff) : engine::ui::Color::Hex(0x1d2a3a, 0.55f));
    }
}

void KeyImage::Show(float time) {
    ScaleTo(1.0f, time, 0.0f);
}

void KeyImage::Hide(float time) {
    ScaleTo(0.0f, time, 0.0f);
}

// The delay comes first here but last in ScaleTo, so the two floats change places in the call.
void KeyImage::Hide(float delay, float time) {
    ScaleTo(0.0f, time, delay);
}

void KeyImage::ScaleTo(float scale, float time, float delay) {
    engine::Tweens::Kill(*this);
    engine::Tweens::Scale(GetTransform(), scale, time)
        .SetEase(scaleAnimationInfo)
        .SetDelay(delay)
        .SetId(*this);
}

void KeyImage::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
