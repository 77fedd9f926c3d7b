#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

#include <memory>
#include <string>

namespace engine::ui {
class Text;
struct PointerEventData;
}
namespace Shop {
class IShopItem;
}

namespace Ui {

class SkinIcon;

/// One skin tile of the shop: the skin's icon (dimmed, with a lock badge in a corner and a price while
/// locked), a selection frame and an affordable mark. A click selects the skin; drags are passed on so a
/// swipe that starts on a tile turns the page.
class ShopListElement : public engine::Component,
                        public engine::ui::IPointerClickHandler,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IEndDragHandler {
public:
    /// Builds tile `name` of `size` under `parent`, hidden until drawn.
    static ShopListElement& Create(engine::GameObject& parent, const std::string& name, float size);

    /// Raised with the drawn skin on a click.
    engine::Event<const std::shared_ptr<Shop::IShopItem>&> SelectSkin;
    /// The drags on the tile, with the pointer data.
    engine::Event<engine::ui::PointerEventData&> OnBeginDragEvent;
    engine::Event<engine::ui::PointerEventData&> OnDragEvent;
    engine::Event<engine::ui::PointerEventData&> OnEndDragEvent;

    /// The skin's icon.
    SkinIcon* Icon() const { return NormalIcon.Get(); }
    /// Draws `skin`: its icon, the lock when locked, the price when locked and priced in coins; the
    /// selection and affordable marks off.
    void Draw(std::shared_ptr<Shop::IShopItem> skin);
    /// Draws the remembered skin again.
    void ReDraw();
    void Select(bool selected);
    void ShowAvailableForPurchase(bool show);

    /// The drawn skin, or null.
    const std::shared_ptr<Shop::IShopItem>& Skin() const { return skin; }
    bool IsSelected() const;
    bool IsLockShown() const;
    bool IsAvailableShown() const;

    void OnPointerClick(engine::ui::PointerEventData& data) override;
    void OnBeginDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnEndDrag(engine::ui::PointerEventData& data) override;

private:
    std::shared_ptr<Shop::IShopItem> skin;
    engine::Ref<engine::GameObject> LockState;
    engine::Ref<engine::GameObject> PriceHolder;
    engine::Ref<engine::ui::Text> Cost;
    engine::Ref<engine::GameObject> Selection;
    engine::Ref<SkinIcon> NormalIcon;
    engine::Ref<engine::GameObject> AvailableForPurchase;
};

}
