/*
 * Assembles styled UI elements out of images, texts and controls. The builders get their object
 * from Element, add components to it and, for composite controls, hang further children below it;
 * captions go through Label, so text styling sits in one place. Control dimensions are largely
 * fractions of the requested height, which keeps proportions across sizes, and content is raised
 * by half the bottom edge to look centred on the face above it. The builders keep no state, so
 * call order matters only for the order of children under a parent.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Arrow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

namespace {

const Color INK = Color::Hex(0x1d2a3a);

}

Color UiFactory::StyleColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return Color::Hex(0x5fd63a);
    case ButtonStyle::Secondary:
        return Color::Hex(0x34a8ff);
    case ButtonStyle::Danger:
        return Color::Hex(0xff5a5f);
    }
    // Reached only by a value outside the enum; white makes such a button easy to spot.
    return Color::Hex(0xffffff);
}

Color UiFactory::StyleEdgeColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return Color::Hex(0x379b1c);
    case ButtonStyle::Secondary:
        return Color::Hex(0x1869c4);
    case ButtonStyle::Danger:
        return Color::Hex(0xbf2e3c);
    }
    return Color::Hex(0x888888);
}

GameObject& UiFactory::Element(GameObject& parent, const std::string& name, const Vector2& size) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform::Of(go).SetSizeDelta(size);
    return go;
}

Image& UiFactory::Fill(GameObject& parent, const std::string& name, const Color& color) {
    GameObject& go = Element(parent, name, Vector2(0.0f));
    RectTransform::Of(go).Stretch();
    // Element gives it zero size, so its extent comes entirely from the stretch to the parent.
    auto& image = go.AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Image& UiFactory::Panel(GameObject& parent, const std::string& name, const Vector2& size,
                        const Color& color) {
    GameObject& go = Element(parent, name, size);
    auto& image = go.AddComponent<Image>();
    image.SetShape(Image::Shape::RoundedRect);
    // Corner, edge and shadow are fixed here whatever the panel size, unlike the buttons, which
    // derive corner and edge from theirs.
    image.SetCornerRadius(56.0f);
    image.SetColor(color);
    image.SetBottomEdge(14.0f, color.Darker(0.16f));
    image.SetShadow(Vector2(0.0f, -18.0f), 48.0f, Color::Hex(0x000000, 0.35f));
    return image;
}

Text& UiFactory::Label(GameObject& parent, const std::string& name, const std::string& text, float size,
                       const Vector2& box, const Color& color, const Color& outline) {
    GameObject& go = Element(parent, name, box);
    auto& label = go.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    // A caption too long for its box may shrink to half the asked size, so 60 can drop to 30 but
    // no further.
    label.SetAutoSize(true, size * 0.5f);
    // A transparent outline also skips the shadow, leaving the text flat. Otherwise both scale
    // with the font: size 50 gives an outline of 3.5 and a shadow 4 lower, while the floor of 2
    // holds for sizes under about 28. The shadow takes 0.6 of the outline's alpha, so 0.9 becomes
    // 0.54.
    if (outline.a > 0.0f) {
        label.SetOutline(std::max(2.0f, size * 0.07f), outline);
        label.SetShadow(Vector2(0.0f, -size * 0.08f), outline.WithAlpha(outline.a * 0.6f));
    }
    return label;
}

Button& UiFactory::PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                              ButtonStyle style, const Vector2& size) {
    return PillButton(parent, name, caption, StyleColor(style), StyleEdgeColor(style), size);
}

Button& UiFactory::PillButton(GameObject& parent, const std::string& name, const std::string& caption,
                              const Color& fill, const Color& edgeColor, const Vector2& size) {
    GameObject& go = Element(parent, name, size);
    auto& image = go.AddComponent<Image>();
    image.SetShape(Image::Shape::RoundedRect);
    // Half the height makes the ends full semicircles: 75 for the default 150.
    image.SetCornerRadius(size.y * 0.5f);
    image.SetColor(fill);
    // A height of 150 gives 13.5; below about 67 the floor of 6 takes over so that the edge stays
    // visible on small buttons.
    float edge = std::max(6.0f, size.y * 0.09f);
    image.SetBottomEdge(edge, edgeColor);
    image.SetShadow(Vector2(0.0f, -8.0f), 18.0f, Color::Hex(0x000000, 0.25f));
    auto& button = go.AddComponent<Button>();

    // A soft band of light across the upper half gives the face some volume.
    GameObject& shine = Element(go, "Shine", Vector2(0.0f));
    auto& srt = RectTransform::Of(shine);
    srt.SetAnchors(Vector2(0.0f, 0.5f), Vector2(1.0f, 1.0f));
    // Negative deltas pull the band in from its anchored upper half: at height 150 they are -75
    // across and -24 down, which keeps it clear of the rounded ends.
    srt.SetSizeDelta(Vector2(-size.y * 0.5f, -size.y * 0.16f));
    srt.SetAnchoredPosition(Vector2(0.0f, -size.y * 0.04f));
    auto& shineImage = shine.AddComponent<Image>();
    shineImage.SetShape(Image::Shape::RoundedRect);
    shineImage.SetCornerRadius(size.y * 0.25f);
    shineImage.SetColor(Color::Hex(0xffffff, 0.18f));
    // Lets the pointer through to the button's own image underneath.
    shineImage.SetRaycastTarget(false);

    float textSize = size.y * 0.42f;
    Color outline = edgeColor.Darker(0.5f).WithAlpha(0.95f);
    // For 460 by 150 the caption box is 370 by 136.5: the sides keep clear of the round ends and
    // the height leaves out the bottom edge. Raising the label by 6.75, half that edge, centres it
    // on the face.
    Vector2 box(size.x - size.y * 0.6f, size.y - edge);
    Text& label = Label(go, "Label", caption, textSize, box, Color::Hex(0xffffff), outline);
    RectTransform::Of(label.GetGameObject()).SetAnchoredPosition(Vector2(0.0f, edge * 0.5f));
    return button;
}

Button& UiFactory::RoundButton(GameObject& parent, const std::string& name, const Color& fill,
                               const Color& edge, float size) {
    GameObject& go = Element(parent, name, Vector2(size));
    auto& image = go.AddComponent<Image>();
    image.SetShape(Image::Shape::RoundedRect);
    // Just under a third of the side, so the button stays a rounded square: 41.6 for the default
    // 130, where a circle would need 65.
    image.SetCornerRadius(size * 0.32f);
    image.SetColor(fill);
    image.SetBottomEdge(size * 0.08f, edge);
    image.SetShadow(Vector2(0.0f, -6.0f), 14.0f, Color::Hex(0x000000, 0.25f));
    return go.AddComponent<Button>();
}

GameObject& UiFactory::Ribbon(GameObject& parent, const std::string& name, const std::string& title,
                              const Vector2& size, const Color& color) {
    GameObject& go = Element(parent, name, size);
    // Runs twice, for -1 and 1. Each tail is centred on an end of the band, so half of it sticks
    // out: with a height of 100 it is 90 wide and shows 45, hanging 22 lower. Tails are created
    // before the band so that the band can cover their inner halves.
    for (int side = -1; side <= 1; side += 2) {
        GameObject& tail =
            Element(go, side < 0 ? "TailLeft" : "TailRight", Vector2(size.y * 0.9f, size.y * 0.8f));
        RectTransform::Of(tail).SetAnchoredPosition(Vector2(float(side) * (size.x * 0.5f), -size.y * 0.22f));
        auto& t = tail.AddComponent<Image>();
        t.SetShape(Image::Shape::RoundedRect);
        t.SetCornerRadius(size.y * 0.18f);
        t.SetColor(color.Darker(0.3f));
        t.SetRaycastTarget(false);
    }
    GameObject& band = Element(go, "Band", size);
    auto& image = band.AddComponent<Image>();
    image.SetShape(Image::Shape::RoundedRect);
    image.SetCornerRadius(size.y * 0.3f);
    image.SetColor(color);
    image.SetBottomEdge(size.y * 0.1f, color.Darker(0.22f));
    image.SetShadow(Vector2(0.0f, -8.0f), 20.0f, Color::Hex(0x000000, 0.3f));
    // With the tails and the title also letting the pointer through, the ribbon does not block
    // what lies behind it.
    image.SetRaycastTarget(false);
    // The box is one height narrower than the band, half a height free at each end. The lift of
    // 0.05 below is half the band's bottom edge of 0.1.
    Text& label = Label(band, "Title", title, size.y * 0.5f, Vector2(size.x - size.y, size.y * 0.9f),
                        Color::Hex(0xffffff), color.Darker(0.55f));
    RectTransform::Of(label.GetGameObject()).SetAnchoredPosition(Vector2(0.0f, size.y * 0.05f));
    return go;
}

Toggle& UiFactory::Switch(GameObject& parent, const std::string& name, bool on) {
    Vector2 size(190.0f, 100.0f);
    GameObject& go = Element(parent, name, size);
    auto& track = go.AddComponent<Image>();
    track.SetShape(Image::Shape::RoundedRect);
    track.SetCornerRadius(size.y * 0.5f);
    track.SetColor(Color::Hex(0xc3ccd6));
    track.SetBottomEdge(8.0f, Color::Hex(0x8d99a6));
    auto& toggle = go.AddComponent<Toggle>();
    toggle.SetPressSink(0.0f);

    // This knob is never hidden. In the on state OnTrack, created after it and stretched over the
    // whole switch, covers it, so the creation order matters. The knob is 84 across and sits at
    // -95 + 50 = -45; the lit one mirrors it at 45.
    GameObject& offKnob = Element(go, "KnobOff", Vector2(size.y - 16.0f));
    RectTransform::Of(offKnob).SetAnchoredPosition(Vector2(-size.x * 0.5f + size.y * 0.5f, 4.0f));
    auto& knobOff = offKnob.AddComponent<Image>();
    knobOff.SetShape(Image::Shape::Circle);
    knobOff.SetShadow(Vector2(0.0f, -4.0f), 8.0f, Color::Hex(0x000000, 0.25f));
    knobOff.SetRaycastTarget(false);

    GameObject& onTrack = Element(go, "OnTrack", Vector2(0.0f));
    RectTransform::Of(onTrack).Stretch();
    auto& green = onTrack.AddComponent<Image>();
    green.SetShape(Image::Shape::RoundedRect);
    green.SetCornerRadius(size.y * 0.5f);
    green.SetColor(UiFactory::StyleColor(ButtonStyle::Primary));
    green.SetBottomEdge(8.0f, UiFactory::StyleEdgeColor(ButtonStyle::Primary));
    green.SetRaycastTarget(false);
    // A child of OnTrack, so hiding that one object removes the green track and its knob together.
    GameObject& onKnob = Element(onTrack, "Knob", Vector2(size.y - 16.0f));
    RectTransform::Of(onKnob).SetAnchoredPosition(Vector2(size.x * 0.5f - size.y * 0.5f, 4.0f));
    auto& knobOn = onKnob.AddComponent<Image>();
    knobOn.SetShape(Image::Shape::Circle);
    knobOn.SetShadow(Vector2(0.0f, -4.0f), 8.0f, Color::Hex(0x000000, 0.25f));
    knobOn.SetRaycastTarget(false);

    toggle.SetIsOn(on, false);
    // This call applies the visibility itself. It is needed when `on` is false: SetIsOn then
    // returns early because the value has not changed, and the green track would stay visible.
    toggle.SetCheckGraphic(&green);
    return toggle;
}

Dropdown& UiFactory::DropdownBox(GameObject& parent, const std::string& name, const Vector2& size) {
    GameObject& go = Element(parent, name, size);
    auto& bg = go.AddComponent<Image>();
    bg.SetShape(Image::Shape::RoundedRect);
    bg.SetCornerRadius(size.y * 0.3f);
    bg.SetColor(Color::Hex(0xffffff));
    bg.SetBottomEdge(8.0f, Color::Hex(0xc9d2dc));
    bg.SetBorder(4.0f, Color::Hex(0xdde4ec));
    auto& dropdown = go.AddComponent<Dropdown>();
    dropdown.SetPressSink(0.0f);
    // For 400 by 100 the box is 260 wide and shifted 30 left, covering -160 to 100. That leaves 40
    // free on the left and 100 on the right, where the arrow, 45 wide, is centred at 150.
    Text& caption = Label(go, "Caption", "", size.y * 0.42f, Vector2(size.x - size.y * 1.4f, size.y),
                          Color::Hex(0x2d3a4a), Color::Hex(0x000000, 0.0f));
    caption.SetAlignment(TextAnchor::MiddleLeft);
    RectTransform::Of(caption.GetGameObject()).SetAnchoredPosition(Vector2(-size.y * 0.3f, 4.0f));
    dropdown.SetCaption(&caption);
    GameObject& arrowGo = Element(go, "Arrow", Vector2(size.y * 0.45f));
    auto& arrow = arrowGo.AddComponent<Arrow>();
    arrow.SetRaycastTarget(false);
    arrow.SetColor(Color::Hex(0x6b7a8c));
    RectTransform::Of(arrow.GetGameObject())
        .SetAnchoredPosition(Vector2(size.x * 0.5f - size.y * 0.5f, 4.0f));
    RectTransform::Of(arrow.GetGameObject()).SetLocalRotation(-90.0f);
    return dropdown;
}

InputField& UiFactory::Field(GameObject& parent, const std::string& name, const std::string& placeholder,
                             const Vector2& size) {
    GameObject& go = Element(parent, name, size);
    auto& bg = go.AddComponent<Image>();
    bg.SetShape(Image::Shape::RoundedRect);
    bg.SetCornerRadius(size.y * 0.3f);
    bg.SetColor(Color::Hex(0xf3f6fa));
    bg.SetBorder(4.0f, Color::Hex(0xd3dbe4));
    auto& field = go.AddComponent<InputField>();
    field.SetPressSink(0.0f);
    // Placeholder and typed text share this box and both align left, so they start at the same
    // spot. For 400 by 100 it is 340 wide, 30 free on each side. There is no bottom edge here,
    // hence no lift.
    Vector2 box(size.x - size.y * 0.6f, size.y);
    Text& hint = Label(go, "Placeholder", placeholder, size.y * 0.4f, box, Color::Hex(0x9aa6b2),
                       Color::Hex(0x0, 0.0f));
    hint.SetAlignment(TextAnchor::MiddleLeft);
    Text& text = Label(go, "Text", "", size.y * 0.42f, box, Color::Hex(0x2d3a4a), Color::Hex(0x0, 0.0f));
    text.SetAlignment(TextAnchor::MiddleLeft);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

}
