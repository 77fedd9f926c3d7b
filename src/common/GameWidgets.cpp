/*
 * Builds the game's buttons by dressing those of `UiFactory` with its own colours and icons. The
 * two colour functions borrow three styles from the factory and define Video and Price here.
 * `PillButton` makes room for an icon beside the caption and leaves the placing to
 * `SetPillCaption`, which later changes of the text use too. The two share no stored state: they
 * find the parts by the child names "Label" and "Icon", so those names must stay the same.
 */
#include "common/GameWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

using engine::GameObject;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::Color;
using engine::ui::RectTransform;
using engine::ui::UiFactory;

Color GameWidgets::StyleColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return UiFactory::StyleColor(UiFactory::ButtonStyle::Primary);
    case ButtonStyle::Secondary:
        return UiFactory::StyleColor(UiFactory::ButtonStyle::Secondary);
    case ButtonStyle::Video:
        return Color::Hex(0xa65cff);
    case ButtonStyle::Price:
        return Color::Hex(0xffc42e);
    case ButtonStyle::Danger:
        return UiFactory::StyleColor(UiFactory::ButtonStyle::Danger);
    }
    // Reached only by a value outside the enumeration.
    return Color::Hex(0xffffff);
}

Color GameWidgets::StyleEdgeColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return UiFactory::StyleEdgeColor(UiFactory::ButtonStyle::Primary);
    case ButtonStyle::Secondary:
        return UiFactory::StyleEdgeColor(UiFactory::ButtonStyle::Secondary);
    case ButtonStyle::Video:
        return Color::Hex(0x6b2fc2);
    case ButtonStyle::Price:
        return Color::Hex(0xcf8400);
    case ButtonStyle::Danger:
        return UiFactory::StyleEdgeColor(UiFactory::ButtonStyle::Danger);
    }
    return Color::Hex(0x888888);
}

GameIcon& GameWidgets::IconElement(GameObject& parent, const std::string& name, GameIconType type,
                                   float size) {
    GameObject& go = UiFactory::Element(parent, name, Vector2(size));
    auto& icon = go.AddComponent<GameIcon>();
    icon.SetType(type);
    // The icon lies on top of its button and would otherwise take the presses meant for it.
    icon.SetRaycastTarget(false);
    return icon;
}

Button& GameWidgets::PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                                ButtonStyle style, const Vector2& size) {
    Button& button =
        UiFactory::PillButton(parent, name, caption, StyleColor(style), StyleEdgeColor(style), size);
    if (style != ButtonStyle::Video && style != ButtonStyle::Price) {
        return button;
    }
    // The caption makes room for the icon: it narrows by the icon's size and moves right by half of it,
    // and the icon sits just before the caption's text, however wide that is.
    GameObject& go = button.GetGameObject();
    engine::Transform* labelTransform = go.GetTransform().Find("Label");
    auto* label = labelTransform ? labelTransform->Owner().GetComponent<engine::ui::Text>() : nullptr;
    // Without a label there is nothing to place an icon against, so the plain button is returned.
    if (!label) {
        return button;
    }
    // The default height of 150 gives an icon of 84; the label then loses 84 of its width and
    // moves to x = 42, so, with a centred pivot, its right edge stays where it was.
    float iconSize = size.y * 0.56f;
    RectTransform& lrt = RectTransform::Of(label->GetGameObject());
    Vector2 box = lrt.SizeDelta() - Vector2(iconSize, 0.0f);
    lrt.SetSizeDelta(box);
    float labelShift = iconSize * 0.5f;
    float labelY = lrt.AnchoredPosition().y;
    lrt.SetAnchoredPosition(Vector2(labelShift, labelY));
    IconElement(go, "Icon", style == ButtonStyle::Video ? GameIconType::Play : GameIconType::Coin, iconSize);
    // Must come after `IconElement`: the icon is still in the middle of the button, and this call
    // finds it by name and moves it.
    SetPillCaption(button, caption);
    return button;
}

void GameWidgets::SetPillCaption(Button& button, const std::string& caption) {
    engine::Transform& root = button.GetGameObject().GetTransform();
    engine::Transform* labelTransform = root.Find("Label");
    auto* label = labelTransform ? labelTransform->Owner().GetComponent<engine::ui::Text>() : nullptr;
    if (!label) {
        return;
    }
    label->SetText(caption);
    engine::Transform* iconTransform = root.Find("Icon");
    // Styles without an icon end here, with the text already changed.
    if (!iconTransform) {
        return;
    }
    // The caption's box was narrowed by the icon's size and moved right by half of it.
    RectTransform& lrt = RectTransform::Of(label->GetGameObject());
    RectTransform& irt = RectTransform::Of(iconTransform->Owner());
    const float iconSize = irt.SizeDelta().x;
    const float box = lrt.SizeDelta().x;
    // A caption wider than its box counts as the box, which keeps the icon from moving out past
    // the label's area. Without a font the text can't be measured, and the full box is assumed.
    const float width =
        std::min(box, label->GetFont() ? label->GetFont()->MeasureWidth(caption, label->FontSize()) : box);
    // Taking the text as centred in its box, 0.6 of the icon is its own half plus a gap of 0.1.
    // With the label at 42, a text 200 wide and an icon of 84, x is 42 - 100 - 50.4 = -108.4; the
    // icon ends at -66.4 and the text begins at -58.
    irt.SetAnchoredPosition(
        Vector2(lrt.AnchoredPosition().x - width * 0.5f - iconSize * 0.6f, lrt.AnchoredPosition().y));
}

Button& GameWidgets::IconButton(GameObject& parent, const std::string& name, GameIconType icon,
                                ButtonStyle style, float size) {
    Button& button = UiFactory::RoundButton(parent, name, StyleColor(style), StyleEdgeColor(style), size);
    GameIcon& mark = IconElement(button.GetGameObject(), "Icon", icon, size * 0.64f);
    // Raised a little, as the edge colour shows along the bottom: 5.2 for the default size of 130.
    RectTransform::Of(mark.GetGameObject()).SetAnchoredPosition(Vector2(0.0f, size * 0.04f));
    return button;
}
