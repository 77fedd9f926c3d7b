#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Camera;
class RenderTexture;
}
namespace engine::ui {
class Image;
class UiTexture;
}
namespace Shop {
class IShopItem;
}

namespace Ui {

/// The shop's 3D preview: the selected skin built as the player's figure, dancing, far from the game
/// at (2000, 2000, 2000) under its own light, on a layer of its own. A camera of the preview draws the
/// figure into a texture, and the image given to `ShowIn` shows it: sized to that image's pixels,
/// redrawn every frame while a figure is shown. With no figure the camera is off (the frame has no
/// preview pass) and the texture is let go.
class SkinWindowDrawer : public engine::Component {
public:
    /// Where the preview stands in the world.
    static constexpr float PREVIEW_POSITION = 2000.0f;
    /// The layer of the preview's objects: only the preview's camera draws it.
    static constexpr int PREVIEW_LAYER = 31;
    /// The longest side of the preview's picture in pixels; larger images stretch it.
    static constexpr int MAX_VIEW_PIXELS = 720;

    /// Builds the preview object (root of the model, a light and the camera) at the preview position.
    static SkinWindowDrawer& Create();

    /// Shows `skin`: a new model unless it is already the one drawn, dressed as the player without
    /// accessories, dancing when it can.
    void DrawSkin(const std::shared_ptr<Shop::IShopItem>& skin);
    /// Removes the model, turns the light and the camera off and lets the picture go.
    void Destroy();
    /// The image that shows the preview (held by reference; it may go first). It is hidden while there
    /// is no figure.
    void ShowIn(engine::ui::Image& image);

    /// The model, or null; the skin drawn, or null.
    engine::GameObject* CurrentView() const { return _currentView.Get(); }
    const std::shared_ptr<Shop::IShopItem>& CurrentSkin() const { return _currentSkin; }
    /// Whether the light is on.
    bool IsLightOn() const;
    /// The preview's camera, and the picture it draws into (null while no figure is shown).
    engine::Camera* ViewCamera() const { return viewCamera.Get(); }
    const std::shared_ptr<engine::RenderTexture>& View() const { return view; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FitView();

    engine::Ref<engine::GameObject> RootSkin;
    engine::Ref<engine::GameObject> lightObject;
    engine::Ref<engine::GameObject> _currentView;
    std::shared_ptr<Shop::IShopItem> _currentSkin;
    engine::Ref<engine::Camera> viewCamera;
    engine::Ref<engine::ui::Image> screenImage;
    std::shared_ptr<engine::RenderTexture> view;
    std::shared_ptr<engine::ui::UiTexture> shownTexture;
};

}
