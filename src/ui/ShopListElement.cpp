/*
 * Builds a shop tile out of nested UI panels and switches its parts on and off to match one shared
 * shop item. Create makes the children and keeps references to those that change; Draw stores the
 * item and ReDraw copies its state to them, clearing both marks, so callers set the marks
 * afterwards. Clicks and drags leave as events, which the owner binds to selection and paging.
 */
#include "ui/ShopListElement.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "shop/IShopItem.h"

#include <fmt/format.h>

namespace Ui {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Color;
using engine::ui::UiFactory;

namespace {

// A badge colour per skin, so the tiles tell skins apart without pictures.
Color BadgeColor(const std::string& id) {
    static const Color palette[] = {Color::Hex(0x7ee0ff), Color::Hex(0xff8a65), Color::Hex(0xaed581),
                                    Color::Hex(0xba68c8), Color::Hex(0xffd54a), Color::Hex(0x4fc3f7)};
    // The remainder picks one of six colours: a hash of 20 gives 20 % 6 = 2, the third entry. Two
    // ids may share a colour, and the hash is only promised to be the same within one run.
    return palette[std::hash<std::string>{}(id) % std::size(palette)];
}

}

ShopListElement& ShopListElement::Create(engine::GameObject& parent, const std::string& name, float size) {
    engine::ui::Image& back = UiFactory::Panel(parent, name, Vector2(size, size), Color::Hex(0xffffff));
    back.SetCornerRadius(size * 0.14f);
    engine::GameObject& root = back.GetGameObject();
    ShopListElement& tile = root.AddComponent<ShopListElement>();

    // 24 units larger than the tile, so the frame stands out 12 on each side, as much as its
    // border is wide; the fill is transparent to leave the tile visible.
    engine::ui::Image& selection =
        UiFactory::Panel(root, "Selection", Vector2(size + 24.0f, size + 24.0f), Color(0, 0, 0, 0));
    selection.SetCornerRadius(size * 0.16f);
    selection.SetBorder(12.0f, Color::Hex(0x3ddc84));
    selection.SetShadow(Vector2(0.0f, 0.0f), 0.0f, Color(0, 0, 0, 0));
    tile.Selection = &selection.GetGameObject();

    engine::ui::Image& badge =
        UiFactory::Panel(root, "Badge", Vector2(size * 0.62f, size * 0.62f), Color::Hex(0x7ee0ff));
    badge.SetShape(engine::ui::Image::Shape::Circle);
    badge.GetTransform().SetLocalPosition(Vector3(0.0f, size * 0.08f, 0.0f));
    // The name is a child of the badge because ReDraw finds the badge to colour through this
    // label's parent.
    engine::ui::Text& label =
        UiFactory::Label(badge.GetGameObject(), "Name", "", size * 0.13f, Vector2(size * 0.6f, size * 0.3f));
    tile.NormalIcon = &label;

    engine::GameObject& lock = UiFactory::Element(root, "LockState", Vector2(size, size));
    engine::ui::Image& shade =
        UiFactory::Panel(lock, "Shade", Vector2(size, size), Color::Hex(0x1d2a3a, 0.45f));
    shade.SetCornerRadius(size * 0.14f);
    shade.SetShadow(Vector2(0.0f, 0.0f), 0.0f, Color(0, 0, 0, 0));
    // In the corner, so the skin's name on its badge stays readable.
    GameWidgets::IconElement(lock, "Lock", GameIconType::Lock, size * 0.24f)
        .GetTransform()
        .SetLocalPosition(Vector3(-size * 0.36f, size * 0.36f, 0.0f));
    tile.LockState = &lock;

    // A child of the tile, not of the lock, since ReDraw hides the price of locked skins outside
    // category 0. At size 280 the coin spans -98 to -42 and the cost -36.4 to 103.6, so they do
    // not touch.
    engine::GameObject& price = UiFactory::Element(root, "PriceHolder", Vector2(size * 0.9f, size * 0.26f));
    price.GetTransform().SetLocalPosition(Vector3(0.0f, -size * 0.34f, 0.0f));
    GameWidgets::IconElement(price, "Coin", GameIconType::Coin, size * 0.2f)
        .GetTransform()
        .SetLocalPosition(Vector3(-size * 0.25f, 0.0f, 0.0f));
    engine::ui::Text& cost =
        UiFactory::Label(price, "Cost", "", size * 0.17f, Vector2(size * 0.5f, size * 0.24f));
    cost.GetTransform().SetLocalPosition(Vector3(size * 0.12f, 0.0f, 0.0f));
    tile.PriceHolder = &price;
    tile.Cost = &cost;

    engine::ui::Image& mark = UiFactory::Panel(root, "AvailableForPurchase",
                                               Vector2(size * 0.2f, size * 0.2f), Color::Hex(0xff5a5f));
    mark.SetShape(engine::ui::Image::Shape::Circle);
    mark.GetTransform().SetLocalPosition(Vector3(size * 0.4f, size * 0.4f, 0.0f));
    tile.AvailableForPurchase = &mark.GetGameObject();

    // Draw does not switch the tile on; whoever fills it must activate it.
    root.SetActive(false);
    return tile;
}

// A null value empties the tile's skin but leaves the old picture, as ReDraw then returns early;
// clicks no longer raise anything.
void ShopListElement::Draw(std::shared_ptr<Shop::IShopItem> value) {
    skin = std::move(value);
    ReDraw();
}

void ShopListElement::ReDraw() {
    if (!skin) {
        return;
    }
    if (NormalIcon) {
        NormalIcon->SetText(skin->Name());
        if (auto* badge = NormalIcon->GetGameObject().GetTransform().Parent()) {
            if (auto* image = badge->Owner().GetComponent<engine::ui::Image>()) {
                image->SetColor(BadgeColor(skin->InventoryId()));
            }
        }
    }
    const bool locked = skin->IsLocked();
    LockState->SetActive(locked);
    PriceHolder->SetActive(locked && skin->CategoryId() == 0);
    // Rounded to whole coins for display only: a cost of 249.6 reads 250.
    Cost->SetText(fmt::format("{:.0f}", skin->Cost()));
    // Both marks go off on each redraw, so Select and ShowAvailableForPurchase must follow it, not
    // come before.
    Selection->SetActive(false);
    AvailableForPurchase->SetActive(false);
}

void ShopListElement::Select(bool selected) {
    Selection->SetActive(selected);
}

void ShopListElement::ShowAvailableForPurchase(bool show) {
    AvailableForPurchase->SetActive(show);
}

bool ShopListElement::IsSelected() const {
    return Selection && Selection->ActiveSelf();
}

bool ShopListElement::IsLockShown() const {
    return LockState && LockState->ActiveSelf();
}

bool ShopListElement::IsAvailableShown() const {
    return AvailableForPurchase && AvailableForPurchase->ActiveSelf();
}

void ShopListElement::OnPointerClick(engine::ui::PointerEventData& data) {
    data.Use();
    if (skin) {
        SelectSkin.Raise(skin);
    }
}

void ShopListElement::OnBeginDrag(engine::ui::PointerEventData& data) {
    OnBeginDragEvent.Raise(data);
}

void ShopListElement::OnDrag(engine::ui::PointerEventData& data) {
    OnDragEvent.Raise(data);
}

void ShopListElement::OnEndDrag(engine::ui::PointerEventData& data) {
    OnEndDragEvent.Raise(data);
}

}
