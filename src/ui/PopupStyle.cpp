/*
 * Builds the frame that popups share and the effects that play on it. A popup's factory calls
 * Frame first, adds its component to the returned root, and then passes both to AddAnimations,
 * which finds the dimmer again by name and hands the fade and the scale to the popup to play. The
 * remaining helpers work on objects the caller already has, and their motion is run by tweens
 * tagged with an object, so it ends together with that object.
 */
#include "ui/PopupStyle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "ui/BasePopup.h"
#include "ui/FadeAnimation.h"
#include "ui/ScaleAnimation.h"

#include <cmath>
#include <vector>

namespace Ui {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::UiFactory;

namespace {

// These names link two methods: Frame gives them to the objects, and AddAnimations searches the
// root's children for DIMMER. A dimmer under another name would simply get no fade.
constexpr const char* DIMMER = "Dimmer";
constexpr const char* PANEL = "Panel";
// A clear dark dim: the game under a popup stays visible but plainly set back.
constexpr float DIM_ALPHA = 0.6f;

// Sets only the delay and the duration; the curve keeps its default unless the caller replaces it,
// as the panel's show animation does.
UiAnimationInfo Timing(float delay, float duration) {
    UiAnimationInfo info;
    info.delay = delay;
    info.duration = duration;
    return info;
}

}

PopupStyle::Parts PopupStyle::Frame(engine::Transform& parent, const std::string& name,
                                    const std::string& title, const Vector2& panelSize) {
    engine::GameObject& root = engine::GameObject::Create(name);
    // Switched off before it gets a parent, so a half-built popup is not seen under an active
    // canvas.
    root.SetActive(false);
    root.GetTransform().SetParent(&parent, false);
    engine::ui::RectTransform::Of(root).Stretch();
    // The dimmer catches every touch, so nothing under the popup can be pressed.
    UiFactory::Fill(root, DIMMER, Color::Hex(0x000000, DIM_ALPHA));
    // Created after the dimmer, which makes it the later sibling and so draws it above the
    // dimming.
    engine::ui::Image& panel = UiFactory::Panel(root, PANEL, panelSize, Color::Hex(0xfdf8ef));
    // The ribbon is centred on the panel's top edge, half of it sticking out. For a 900 x 1200
    // panel it is 738 wide and sits at y = 600, reaching 75 units above the edge.
    UiFactory::Ribbon(panel.GetGameObject(), "Ribbon", title, Vector2(panelSize.x * 0.82f, 150.0f))
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, panelSize.y * 0.5f, 0.0f));
    return {&root, &panel.GetGameObject()};
}

void PopupStyle::AddAnimations(BasePopup& popup, const Parts& parts) {
    engine::GameObject* dimmer = nullptr;
    for (engine::Transform* child : parts.root->GetTransform().Children()) {
        if (child->Owner().Name() == DIMMER) {
            dimmer = &child->Owner();
        }
    }
    if (dimmer) {
        auto& fade = dimmer->AddComponent<FadeAnimation>();
        fade.SetSetInBegin(true);
        fade.SetBeginAlpha(0.0f);
        // The fade has to end at the alpha Frame painted the dimmer with, hence the shared
        // constant.
        fade.SetEndAlpha(DIM_ALPHA);
        fade.SetShowUiAnimationInfo(Timing(0.0f, 0.2f));
        fade.SetHideUiAnimationInfo(Timing(0.0f, 0.18f));
        popup.AddAnimation(fade);
    }
    auto& pop = parts.panel->AddComponent<ScaleAnimation>();
    pop.SetSetInBegin(true);
    pop.SetBeginScale(0.6f);
    pop.SetEndScale(1.0f);
    UiAnimationInfo show = Timing(0.0f, 0.25f);
    show.curve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    pop.SetShowUiAnimationInfo(show);
    // The same 0.18 seconds as the dimmer's hide, so panel and dimming leave together.
    pop.SetHideUiAnimationInfo(Timing(0.0f, 0.18f));
    popup.AddAnimation(pop);
}

void PopupStyle::Place(engine::GameObject& object, const Vector2& position, const Vector2& size) {
    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(object);
    // With both anchors on the parent's centre, the size delta is the full size and does not
    // change with the parent's own size.
    rect.SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

void PopupStyle::Burst(engine::GameObject& parent, const Color& color, float lifetime, float size) {
    engine::GameObject& burst = UiFactory::Element(parent, "Burst", Vector2(10.0f, 10.0f));
    constexpr int RAYS = 10;
    std::vector<engine::Ref<engine::ui::Image>> parts;
    for (int i = 0; i < RAYS; ++i) {
        engine::ui::Image& ray = UiFactory::Panel(burst, "Ray", Vector2(size * 0.07f, size * 0.22f), color);
        ray.SetShadow(Vector2(0.0f, 0.0f), 0.0f, Color(0, 0, 0, 0));
        // Half of the ray's width of 0.07 x size, which rounds its ends completely.
        ray.SetCornerRadius(size * 0.035f);
        engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(ray.GetGameObject());
        // Ten rays stand 36 degrees apart. Ray 0 sits at (0, 1) times the radius, ray 1 at about
        // (0.59, 0.81); each is turned by the negated angle so that it lies along its own radius.
        // For size 520 the radius is 322.4 before the burst's scale is applied.
        const float angle = 360.0f * static_cast<float>(i) / RAYS;
        const float radians = glm::radians(angle);
        rect.SetLocalRotation(-angle);
        rect.SetAnchoredPosition(Vector2(std::sin(radians), std::cos(radians)) * (size * 0.62f));
        parts.emplace_back(&ray);
    }
    engine::Transform& t = burst.GetTransform();
    t.SetLocalScale(engine::Vector3(0.3f));
    engine::Tweens::Scale(t, 1.2f, lifetime * 0.5f).SetUpdate(engine::UpdateType::Unscaled).SetId(burst);
    // Runs alongside the growth from 0.3 to 1.2, each over half the lifetime, so a lifetime of 3
    // seconds ends after 1.5, when the burst is destroyed. Only the alpha is replaced; the rays
    // keep their colour.
    engine::Tweens::To([] { return 1.0f; },
                       [parts](float alpha) {
                           for (const auto& part : parts) {
                               if (part) {
                                   part->SetColor(part->GetColor().WithAlpha(alpha));
                               }
                           }
                       },
                       0.0f, lifetime * 0.5f)
        .SetUpdate(engine::UpdateType::Unscaled)
        .SetId(burst)
        .OnComplete([target = engine::Ref<engine::GameObject>(&burst)] {
            if (target) {
                engine::GameObject::Destroy(*target);
            }
        });
}

engine::GameObject& PopupStyle::Glow(engine::GameObject& parent, const Color& color, float size) {
    // The fill itself is invisible; what shows is the shadow, set below to 30 percent alpha and
    // spread by 0.12 of the size, 50.4 for a size of 420.
    engine::ui::Image& glow = UiFactory::Panel(parent, "Glow", Vector2(size, size), color.WithAlpha(0.0f));
    glow.SetShape(engine::ui::Image::Shape::Circle);
    glow.SetShadow(Vector2(0.0f, 0.0f), size * 0.12f, color.WithAlpha(0.3f));
    glow.GetTransform().SetSiblingIndex(0);
    // Endless back-and-forth between normal size and 1.15, 0.9 seconds each way. The tween is
    // tagged with the glow object, so it needs no separate stop.
    engine::Tweens::Scale(glow.GetTransform(), 1.15f, 0.9f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(engine::UpdateType::Unscaled)
        .SetId(glow.GetGameObject());
    return glow.GetGameObject();
}

void PopupStyle::DelayedFadeIn(BasePopup& popup, engine::GameObject& object, float delay) {
    auto& group = object.AddComponent<engine::ui::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetInteractable(false);
    engine::Ref<engine::ui::CanvasGroup> target(&group);
    // Unscaled and tagged with the popup: it dies with it, and a paused game does not hold it back.
    engine::Tweens::Sequence()
        .AppendInterval(delay)
        .AppendCallback([target] {
            // Pressing is allowed before the fade starts, not after it: with a delay of 2 seconds
            // the object reacts from 2.0 and is fully opaque at 2.3.
            if (target) {
                target->SetInteractable(true);
            }
        })
        .Append(engine::Tweens::To([target] { return target ? target->Alpha() : 1.0f; },
                                   [target](float value) {
                                       if (target) {
                                           target->SetAlpha(value);
                                       }
                                   },
                                   1.0f, 0.3f))
        .SetUpdate(engine::UpdateType::Unscaled)
        .SetId(popup);
}

}
