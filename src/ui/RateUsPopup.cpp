/*
 * Builds the star popup and handles its presses. Create lays out the stars and two pill buttons
 * and binds each to a lambda that calls back into the popup. A star press goes through
 * SelectStars, which stores the count in currentRate and redraws the icons from it. Rate and later
 * both do nothing until IsHideAvailable() allows hiding; then they hide the popup and log one
 * count, and a high rating also opens the store page.
 */
#include "ui/RateUsPopup.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupStyle.h"

namespace Ui {

using engine::Vector2;
using engine::ui::UiFactory;

namespace {

constexpr int STAR_COUNT = 5;
constexpr float LATER_DELAY = 1.2f;

void LogRate(int stars) {
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::ParameterNames::RATE_US,
                                         {{Integration::AnalyticsKeys::KeyNames::STAR, stars}}, false);
}

}

std::string RateUsPopup::StarButtonName(int index) {
    return "RateUsStar" + std::to_string(index);
}

RateUsPopup& RateUsPopup::Create(engine::Transform& parent) {
    PopupStyle::Parts parts = PopupStyle::Frame(parent, "RateUsPopup", "RATE US", Vector2(900.0f, 960.0f));
    engine::GameObject& panel = *parts.panel;
    RateUsPopup& popup = parts.root->AddComponent<RateUsPopup>();
    PopupStyle::AddAnimations(popup, parts);

    UiFactory::Label(panel, "RateUsQuestion", "Enjoying the game?\nTell us how we kick!", 60.0f,
                     Vector2(760.0f, 200.0f), engine::ui::Color::Hex(0x2b3a55),
                     engine::ui::Color::Hex(0, 0.0f))
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, 200.0f, 0.0f));
    for (int i = 0; i < STAR_COUNT; ++i) {
        // Centres the row on the middle star: index 0 lands at x = -300, index 2 at 0 and index 4
        // at 300. The 2.0 is the middle index of five, so it has to change together with
        // STAR_COUNT.
        const float x = (static_cast<float>(i) - 2.0f) * 150.0f;
        engine::GameObject& star = UiFactory::Element(panel, StarButtonName(i), Vector2(140.0f, 140.0f));
        PopupStyle::Place(star, Vector2(x, 10.0f), Vector2(140.0f, 140.0f));
        // An invisible hit area under the icon takes the press.
        UiFactory::Fill(star, "Hit", engine::ui::Color::Hex(0xffffff, 0.0f));
        engine::ui::Button& button = star.AddComponent<engine::ui::Button>();
        GameIcon& icon = GameWidgets::IconElement(star, "Star", popup.unfullStarSprite, 130.0f);
        popup.starsButton.emplace_back(&button);
        popup.starsImage.emplace_back(&icon);
        // `i` is copied because the press comes after the loop has ended. Indexes start at 0 and
        // ratings at 1, so the star with i = 3 selects 4.
        popup.Bind(button, [self = &popup, i] { self->SelectStars(i + 1); });
    }
    engine::ui::Button& rate = GameWidgets::PillButton(
        panel, RATE_BUTTON, "RATE", GameWidgets::ButtonStyle::Primary, Vector2(460.0f, 150.0f));
    rate.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -200.0f, 0.0f));
    engine::ui::Button& later = GameWidgets::PillButton(
        panel, LATER_BUTTON, "LATER", GameWidgets::ButtonStyle::Secondary, Vector2(320.0f, 110.0f));
    later.GetTransform().SetLocalPosition(engine::Vector3(0.0f, -360.0f, 0.0f));
    popup.rateButton = &rate;
    popup.laterButton = &later;
    popup.Bind(rate, [self = &popup] { self->OnRateClicked(); });
    popup.Bind(later, [self = &popup] { self->OnLaterClicked(); });
    PopupStyle::DelayedFadeIn(popup, later.GetGameObject(), LATER_DELAY);
    popup.SelectStars(0);
    return popup;
}

void RateUsPopup::SelectStars(int count) {
    currentRate = count;
    for (std::size_t i = 0; i < starsImage.size(); ++i) {
        // A count of 3 fills indexes 0 to 2 and empties 3 and 4, so picking a lower star also
        // clears the higher ones. Icons whose reference is empty are skipped.
        if (starsImage[i]) {
            starsImage[i]->SetType(static_cast<int>(i) < count ? fullStarSprite : unfullStarSprite);
        }
    }
}

void RateUsPopup::OnRateClicked() {
    if (!IsHideAvailable()) {
        return;
    }
    LogRate(currentRate);
    Hide();
    // A rating of 3 ends here and 4 goes on to the store. With no star picked the count is still
    // 0, so the log gets the same value as for later.
    if (currentRate > 3) {
        PopupManager::OpenLink(engine::Settings::LINKS_STORE_PAGE);
    }
}

void RateUsPopup::OnLaterClicked() {
    if (!IsHideAvailable()) {
        return;
    }
    Hide();
    LogRate(0);
}

}
