/*
 * Builds the row of key slots in the top left corner and runs its show and hide cycle. Start
 * subscribes to collected keys and to the wallet, paints the slots from the held count, and only
 * then lets Show work. A collected key calls Show and schedules Hide; both first kill the tweens
 * carrying the bar's id, so the latest request wins. The slots run their own scale tweens, while
 * the bar owns just the background fade and the pending hide.
 */
#include "ui/KeyBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "levels/Stage.h"
#include "profile/IUserProfileModel.h"
#include "ui/KeyImage.h"
#include "ui/UiSettings.h"
#include "ui/UiWallet.h"

#include <string>

namespace Ui {

namespace {

constexpr int KEYS_FOR_CHEST = 3;

}

KeyBar& KeyBar::Create(engine::GameObject& parent, const UiSettings& settings) {
    using engine::ui::Color;
    engine::GameObject& root =
        engine::ui::UiFactory::Element(parent, "KeyBar", engine::Vector2(330.0f, 110.0f));
    auto& rect = engine::ui::RectTransform::Of(root);
    rect.SetAnchors(engine::Vector2(0.0f, 1.0f), engine::Vector2(0.0f, 1.0f));
    rect.SetPivot(engine::Vector2(0.0f, 1.0f));
    rect.SetAnchoredPosition(engine::Vector2(30.0f, -36.0f));
    engine::ui::Image& back = root.AddComponent<engine::ui::Image>();
    back.SetShape(engine::ui::Image::Shape::RoundedRect);
    // Half of the 110-unit height, which rounds the ends into half circles.
    back.SetCornerRadius(55.0f);
    back.SetColor(Color::Hex(0x2b3a55, 0.0f));
    back.SetRaycastTarget(false);
    auto& row = root.AddComponent<engine::ui::HorizontalLayoutGroup>();
    row.SetSpacing(12.0f);
    row.SetChildAlignment(engine::ui::TextAnchor::MiddleCenter);
    KeyBar& bar = root.AddComponent<KeyBar>();
    bar.backImage = &back;
    // Three 88-unit keys with two 12-unit gaps take 288 of the 330 units of width.
    for (int i = 0; i < KEYS_FOR_CHEST; ++i) {
        bar.keys.emplace_back(&KeyImage::Create(root, "Key" + std::to_string(i), 88.0f));
    }
    bar.delayTimeOnCollect = settings.delayTimeOnCollect;
    bar.showOnSreensTime = settings.showOnSreensTime;
    bar.hideTime = settings.hideTime;
    return bar;
}

void KeyBar::Start() {
    connections += Stage::OnGameKeyCollected.Subscribe([this] { Stage_OnGameKeyCollected(); });
    ConnectWallet();
    RefreshIcons();
    isShowAvailable = true;
}

void KeyBar::ConnectWallet() {
    if (Profile::IUserProfileModel* model = UiWallet::Model()) {
        connections += model->OnWalletUpdated.Subscribe([this] { RefreshIcons(); });
    }
}

void KeyBar::RefreshIcons() {
    const int held = UiWallet::Keys();
    // With 2 keys held, slots 0 and 1 fill and slot 2 stays empty; 3 or more fill the whole row.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]) {
            keys[i]->SetFull(int(i) < held);
        }
    }
}

void KeyBar::GameKeyPopup_OnAllKeySpend() {
    for (const engine::Ref<KeyImage>& key : keys) {
        if (key) {
            key->SetFull(false);
        }
    }
}

// Show has to come first: it kills everything under the bar's id, which would include the hide
// scheduled here. With a 2-second delay, keys collected at 0 s and 1 s leave a single hide, due at
// 3 s.
void KeyBar::Stage_OnGameKeyCollected() {
    Show();
    engine::Tweens::DelayedCall(delayTimeOnCollect, [self = engine::Ref<KeyBar>(this)] {
        if (self) {
            self->Hide();
        }
    }).SetId(*this);
}

void KeyBar::Show() {
    if (!isShowAvailable) {
        return;
    }
    isHideAvailable = true;
    engine::Tweens::Kill(*this);
    if (backImage) {
        engine::ui::UiTweens::Fade(*backImage, 1.0f, fadeTime).SetId(*this);
    }
    for (const engine::Ref<KeyImage>& key : keys) {
        if (key) {
            key->Show(showOnSreensTime);
        }
    }
}

void KeyBar::Hide() {
    if (!isHideAvailable) {
        return;
    }
    isShowAvailable = true;
    engine::Tweens::Kill(*this);
    if (backImage) {
        engine::ui::UiTweens::Fade(*backImage, 0.0f, fadeTime).SetId(*this);
    }
    for (const engine::Ref<KeyImage>& key : keys) {
        if (key) {
            key->Hide(hideTime);
        }
    }
}

void KeyBar::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
