#pragma once

#include "platform/IAdMediation.h"

#include <string>

namespace platform {

/// What a full-screen test ad shows.
struct AdView {
    enum class Kind { RewardedVideo, Interstitial };
    Kind kind = Kind::RewardedVideo;
    std::string placement;
    /// The label across the ad ("TEST AD - rewarded video").
    std::string label;
    /// Seconds of the countdown; 0 for none.
    double countdownSeconds = 0.0;
};

/// Draws the test ad network's ads (the UI layer implements it). The close button of a full-screen ad
/// calls `TestAdNetwork::CloseAd`. Main thread only.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    /// Puts `ad` over everything, with its close button.
    virtual void ShowFullScreenAd(const AdView& ad) = 0;
    /// Every frame while the ad shows: seconds left on the countdown, and whether the reward is earned.
    virtual void UpdateFullScreenAd(double remainingSeconds, bool rewardEarned) = 0;
    /// Removes the full-screen ad.
    virtual void HideFullScreenAd() = 0;
    /// Shows the banner strip at `position`.
    virtual void ShowBanner(BannerPosition position) = 0;
    /// Removes the banner strip.
    virtual void HideBanner() = 0;
};

}
