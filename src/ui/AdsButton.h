#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {
class Image;
class Text;
}

namespace Ui {

/// Greys a rewarded-video button out while no video can be shown, and back when one can. It does
/// not change whether the button can be pressed.
class AdsButton : public engine::Component {
public:
    /// The tint while a video is available, and while none is.
    void SetColors(const engine::ui::Color& normal, const engine::ui::Color& noAds) {
        normalColor = normal;
        noAdsColor = noAds;
    }
    /// An extra text tinted with the button (may be nullptr).
    void SetTextOnButton(engine::ui::Text* value) { textOnButton = value; }
    /// The tint shown now.
    engine::ui::Color CurrentTint() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Tint(bool isAvailable);

    engine::ui::Color normalColor = engine::ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::ui::Color noAdsColor = engine::ui::Color{0.75686276f, 0.7529412f, 0.7529412f, 1.0f};
    engine::Ref<engine::ui::Text> textOnButton;
    engine::Ref<engine::ui::Image> image;
    engine::Connection availableConnection;
};

}
