/*
 * Builds a skin's icon from a disc, a portrait and a caption under one root, then repaints those
 * same parts whenever the skin or the shading changes. Create stores the references that the other
 * methods use, so Draw and SetDimmed need an icon made by it. Draw keeps the current dimming and
 * SetDimmed keeps the current skin, because both finish in Tint, which works the colours out again
 * from the stored state.
 */
#include "ui/SkinIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTexture.h"
#include "shop/IShopItem.h"
#include "ui/SkinPortraits.h"

#include <functional>
#include <iterator>

namespace Ui {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Color;
using engine::ui::UiFactory;

namespace {

// Soft backdrops that every shirt colour stands out against; each skin keeps its own, so neighbouring
// tiles differ even before their figures arrive.
Color DiscColor(const std::string& id) {
    static const Color palette[] = {Color::Hex(0xffe082), Color::Hex(0xb2ebf2), Color::Hex(0xc5e1a5),
                                    Color::Hex(0xffccbc), Color::Hex(0xd1c4e9), Color::Hex(0xfff59d)};
    // The same id picks the same entry throughout a run: a hash of 20 gives 20 % 6 = 2, the third
    // colour.
    return palette[std::hash<std::string>{}(id) % std::size(palette)];
}

const Color DIM = Color{0.68f, 0.7f, 0.75f, 1.0f};

// The figure's picture is a little narrower than the disc and taller: where it is cut off at the hips
// it stays inside the rim, and the head reaches the top of the disc.
constexpr float FIGURE_WIDTH = 0.9f;
constexpr float FIGURE_BOTTOM = -0.42f;
constexpr float CAPTION_GAP = 0.03f;

}

float SkinIcon::CaptionHeight(float size) {
    return size * 0.3f;
}

SkinIcon& SkinIcon::Create(engine::GameObject& parent, const std::string& name, float size) {
    engine::GameObject& root = UiFactory::Element(parent, name, Vector2(size, size));
    SkinIcon& icon = root.AddComponent<SkinIcon>();

    engine::ui::Image& back = UiFactory::Panel(root, "Disc", Vector2(size, size), Color::Hex(0xffe082));
    back.SetShape(engine::ui::Image::Shape::Circle);
    back.SetRaycastTarget(false);
    icon.disc = &back;

    const float width = size * FIGURE_WIDTH;
    const float height = width * static_cast<float>(SkinPortraits::HEIGHT) / SkinPortraits::WIDTH;
    engine::GameObject& figure = UiFactory::Element(root, "Portrait", Vector2(width, height));
    // The position is the figure's centre, so half the height is added to its bottom edge: size
    // 100 gives a height of 112.5 and a centre at -42 + 56.25 = 14.25, with the top at 70.5, above
    // the rim at 50.
    figure.GetTransform().SetLocalPosition(Vector3(0.0f, size * FIGURE_BOTTOM + height * 0.5f, 0.0f));
    engine::ui::Image& picture = figure.AddComponent<engine::ui::Image>();
    picture.SetRaycastTarget(false);
    picture.SetEnabled(false);
    icon.portrait = &picture;

    const float captionHeight = CaptionHeight(size);
    engine::ui::Text& label =
        UiFactory::Label(root, "Caption", "", captionHeight * 0.84f, Vector2(size * 1.5f, captionHeight));
    label.SetAutoSize(true, captionHeight * 0.4f);
    label.SetWrap(false);
    // For size 100 the centre is at -50 - 3 - 15 = -68, leaving a gap of 3 under the disc.
    label.GetTransform().SetLocalPosition(
        Vector3(0.0f, -size * (0.5f + CAPTION_GAP) - captionHeight * 0.5f, 0.0f));
    icon.caption = &label;
    return icon;
}

void SkinIcon::Draw(const std::shared_ptr<Shop::IShopItem>& skin) {
    caption->SetText(skin ? skin->Name() : std::string());
    discColor = skin ? DiscColor(skin->InventoryId()) : Color::Hex(0xffe082);
    std::shared_ptr<engine::ui::UiTexture> picture;
    // For may create the portrait service, so it is reached only when there is a figure to draw.
    if (skin && !skin->SkinPrefab().empty()) {
        picture = SkinPortraits::For(GetGameObject()).Portrait(skin->SkinPrefab());
    }
    if (picture) {
        portrait->SetSprite(engine::ui::Sprite{picture});
    } else {
        portrait->SetSprite(engine::ui::Sprite{});
    }
    // A picture still waiting to be drawn already counts here, since its texture exists from the
    // first request.
    portrait->SetEnabled(picture != nullptr);
    Tint();
}

void SkinIcon::SetDimmed(bool value) {
    dimmed = value;
    Tint();
}

const std::string& SkinIcon::Caption() const {
    return caption->GetText();
}

void SkinIcon::Tint() {
    disc->SetColor(dimmed ? discColor * DIM : discColor);
    portrait->SetColor(dimmed ? DIM : Color::Hex(0xffffff));
}

}
