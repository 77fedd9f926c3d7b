#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace Shop {
class IShopItem;
}

namespace Ui {

/// The shop's 3D preview: the selected skin built as the player's figure, dancing, far from the game
/// at (2000, 2000, 2000) under its own light.
class SkinWindowDrawer : public engine::Component {
public:
    /// Where the preview stands in the world.
    static constexpr float PREVIEW_POSITION = 2000.0f;

    /// Builds the preview object (root of the model and a light) at the preview position.
    static SkinWindowDrawer& Create();

    /// Shows `skin`: a new model unless it is already the one drawn, dressed as the player without
    /// accessories, dancing when it can.
    void DrawSkin(const std::shared_ptr<Shop::IShopItem>& skin);
    /// Removes the model and turns the light off.
    void Destroy();

    /// The model, or null; the skin drawn, or null.
    engine::GameObject* CurrentView() const { return _currentView.Get(); }
    const std::shared_ptr<Shop::IShopItem>& CurrentSkin() const { return _currentSkin; }
    /// Whether the light is on.
    bool IsLightOn() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::GameObject> RootSkin;
    engine::Ref<engine::GameObject> lightObject;
    engine::Ref<engine::GameObject> _currentView;
    std::shared_ptr<Shop::IShopItem> _currentSkin;
};

}
