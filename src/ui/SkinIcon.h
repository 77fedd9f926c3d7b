#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <string>

namespace engine::ui {
class Image;
class Text;
}
namespace Shop {
class IShopItem;
}

namespace Ui {

/// A skin's icon, the same wherever a skin is shown (the shop's tiles, the skin offer, the chest's and
/// the gift's skin prizes): the skin's figure (its portrait from `SkinPortraits`) standing on a
/// coloured disc, its head rising a little over the disc's rim, and the skin's name as a caption
/// below. Dimmed (a locked skin), the disc and the figure are shaded while the caption stays as it is.
class SkinIcon : public engine::Component {
public:
    /// Builds icon `name` under `parent`: its rectangle is the disc, `size` across; the caption hangs
    /// below it, `CaptionHeight(size)` tall, outside the rectangle.
    static SkinIcon& Create(engine::GameObject& parent, const std::string& name, float size);
    /// Height of the caption of an icon of `size`.
    static float CaptionHeight(float size);

    /// Shows `skin`: its name, its disc colour and its portrait (drawn a frame or two later; a skin
    /// without a figure keeps the bare disc). Null clears the icon.
    void Draw(const std::shared_ptr<Shop::IShopItem>& skin);
    /// Shades the disc and the figure, or lifts the shade.
    void SetDimmed(bool dimmed);
    bool IsDimmed() const { return dimmed; }

    /// The caption's text.
    const std::string& Caption() const;
    /// The image that shows the portrait (disabled while there is none).
    engine::ui::Image* PortraitImage() const { return portrait.Get(); }
    /// The disc behind the figure.
    engine::ui::Image* Disc() const { return disc.Get(); }

private:
    void Tint();

    engine::Ref<engine::ui::Image> disc;
    engine::Ref<engine::ui::Image> portrait;
    engine::Ref<engine::ui::Text> caption;
    engine::ui::Color discColor;
    bool dimmed = false;
};

}
