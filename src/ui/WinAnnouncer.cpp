/*
 * Builds a caption in code and runs its short life on tweens. Create fills the component,
 * Initialize hides it, and Show starts the fade, the pop and a delayed call that leads to Hide,
 * which destroys the caption's object. All the tweens carry the component as their id, so a single
 * Kill stops them together.
 */
#include "ui/WinAnnouncer.h"

#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "ui/ScreenStyle.h"

namespace Ui {

namespace {

// The words shown draw from a sequence of their own, so the captions move no other draw of a seeded
// run (the bot, the next level's play).
engine::RandomStream wordsRandom("win announcer");

// The pop: from a little smaller than full size to a little bigger, then settled.
constexpr float POP_FROM = 0.6f;

}

WinAnnouncer& WinAnnouncer::Create(engine::GameObject& parent, std::vector<std::string> texts,
                                   const AnimationInfo& fade, float delayForHide) {
    using engine::ui::Color;
    engine::GameObject& root =
        engine::ui::UiFactory::Element(parent, "WinAnnouncer", engine::Vector2(1000.0f, 220.0f));
    engine::ui::CanvasGroup& group = root.AddComponent<engine::ui::CanvasGroup>();
    // The caption is only to be looked at, so taps go through it to what lies beneath.
    group.SetBlocksRaycasts(false);
    engine::ui::Text& label =
        engine::ui::UiFactory::Label(root, "Text", "", 150.0f, engine::Vector2(1000.0f, 220.0f),
                                     Color::Hex(0xffe14d), Color::Hex(0x7a2e00, 0.95f));
    label.SetOutline(10.0f, Color::Hex(0x7a2e00, 0.95f));
    label.SetShadow(engine::Vector2(0.0f, -12.0f), Color::Hex(0x000000, 0.35f));
    label.SetAutoSize(true, 60.0f);
    WinAnnouncer& announcer = root.AddComponent<WinAnnouncer>();
    announcer.texts = std::move(texts);
    announcer.canvasGroup = &group;
    announcer.text = &label;
    announcer.fadeAnimationInfo = fade;
    announcer.delayForHide = delayForHide;
    return announcer;
}

void WinAnnouncer::Initialize(const engine::Vector2& screenPosition) {
    BaseAnnouncer::Initialize(screenPosition);
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0f);
    }
}

void WinAnnouncer::Show(bool) {
    if (canvasGroup) {
        engine::ui::UiTweens::Fade(*canvasGroup, 1.0f, fadeAnimationInfo.duration)
            .SetEase(fadeAnimationInfo.curve)
            .SetId(*this);
    }
    // With no texts the label keeps the empty string from Create, while the tweens and the timed
    // removal still run.
    if (text && !texts.empty()) {
        text->SetText(texts[std::size_t(wordsRandom.Range(0, int(texts.size())))]);
    }
    GetTransform().SetLocalScale(engine::Vector3(POP_FROM));
    // The pop outlasts the fade by half: a 0.2 second fade gives a 0.3 second pop.
    engine::Tweens::Scale(GetTransform(), 1.0f, fadeAnimationInfo.duration * 1.5f)
        .SetEase(ScreenStyle::Overshoot())
        .SetId(*this);
    engine::Tweens::DelayedCall(delayForHide, [self = engine::Ref<WinAnnouncer>(this)] {
        if (self) {
            self->Hide(false);
        }
    }).SetId(*this);
}

void WinAnnouncer::Hide(bool isImmediately) {
    // This also drops the delayed call from Show and a fade-in still under way, which would
    // otherwise pull the alpha up against the fade-out.
    engine::Tweens::Kill(*this);
    if (isImmediately || !canvasGroup) {
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    engine::ui::UiTweens::Fade(*canvasGroup, 0.0f, fadeAnimationInfo.duration)
        .SetEase(fadeAnimationInfo.curve)
        .SetId(*this)
        .OnComplete([self = engine::Ref<WinAnnouncer>(this)] {
            if (self) {
                engine::GameObject::Destroy(self->GetGameObject());
            }
        });
}

// The object can also be destroyed without Hide, for example with its parent, while tweens are
// still pending.
void WinAnnouncer::OnDestroy() {
    engine::Tweens::Kill(*this);
}

}
