#pragma once

#include "platform/IAdPresenter.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}

namespace platform {

class TestAdNetwork;

/// Draws the test ad network's ads with the UI toolkit: a full-screen canvas over everything with a
/// dark backdrop that catches every touch, the label "TEST AD ...", a countdown line for rewarded
/// videos and a close button (named `CLOSE_BUTTON`) that closes the ad; and a bottom (or top) banner
/// strip. Attach it with `TestAdNetwork::SetPresenter`; destroy it before the network. Its objects
/// live in the engine's active scene while shown.
class AdOverlayPresenter : public IAdPresenter {
public:
    static constexpr const char* CLOSE_BUTTON = "TestAdClose";
    static constexpr const char* LABEL = "TestAdLabel";
    static constexpr const char* COUNTDOWN = "TestAdCountdown";
    static constexpr const char* BANNER = "TestAdBanner";
    /// Sort order of the ad canvases: above every game canvas.
    static constexpr int SORT_ORDER = 30000;

    /// Draws for `network`, whose close button it drives; `network` must outlive the presenter.
    explicit AdOverlayPresenter(TestAdNetwork& network);
    /// Removes what it shows and detaches from the network.
    ~AdOverlayPresenter() override;
    AdOverlayPresenter(const AdOverlayPresenter&) = delete;
    AdOverlayPresenter& operator=(const AdOverlayPresenter&) = delete;

    void ShowFullScreenAd(const AdView& ad) override;
    void UpdateFullScreenAd(double remainingSeconds, bool rewardEarned) override;
    void HideFullScreenAd() override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;

    /// The countdown line as shown ("Reward in 3 s", "Reward earned - you can close the ad").
    static std::string CountdownText(double remainingSeconds, bool rewardEarned);

private:
    TestAdNetwork& network;
    engine::Ref<engine::GameObject> fullScreen;
    engine::Ref<engine::ui::Text> countdown;
    engine::Ref<engine::GameObject> banner;
    engine::Connection closeClicked;
    AdView::Kind kind = AdView::Kind::RewardedVideo;
};

}
