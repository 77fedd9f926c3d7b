#pragma once

#include "common/GameIcon.h"
#include "engine/core/Object.h"
#include "ui/BasePopup.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
}

namespace Ui {

/// Asks the player to rate the game with one to five stars; four or five open the store page.
/// Opened by the level manager once per install.
class RateUsPopup : public BasePopup {
public:
    /// Builds the popup under `parent`, inactive until shown.
    static RateUsPopup& Create(engine::Transform& parent);

    /// Selects `count` stars (0 to the number of stars): that many star images turn full.
    void SelectStars(int count);
    /// The rate button: logs the stars, hides, and opens the store page for more than three.
    void OnRateClicked();
    /// The later button: hides and logs 0 stars.
    void OnLaterClicked();
    /// Stars selected so far.
    int CurrentRate() const { return currentRate; }

    /// Names of the buttons.
    static constexpr const char* RATE_BUTTON = "RateUsRateButton";
    static constexpr const char* LATER_BUTTON = "RateUsLaterButton";
    /// Name of star button `index` (0-based).
    static std::string StarButtonName(int index);

    engine::ui::Button* BackButton() const override { return laterButton.Get(); }
    engine::ui::Button* PrimaryButton() const override { return rateButton.Get(); }

private:
    std::vector<engine::Ref<engine::ui::Button>> starsButton;
    std::vector<engine::Ref<GameIcon>> starsImage;
    GameIconType fullStarSprite = GameIconType::StarFull;
    GameIconType unfullStarSprite = GameIconType::StarEmpty;
    engine::Ref<engine::ui::Button> rateButton;
    engine::Ref<engine::ui::Button> laterButton;
    int currentRate = 0;
};

}
