#pragma once

#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace platform {

/// The ad units an application asks for at initialisation.
enum class AdUnit { RewardedVideo, Interstitial, Banner };
/// Banner sizes; only the standard strip exists.
enum class BannerSize { Standard };
enum class BannerPosition { Bottom, Top };
/// Height of the standard banner strip per 1080 pixels of the width it spans. A standard banner spans
/// the game's play column (the engine's view area: the whole screen on a phone, the centred portrait
/// column of a landscape window) at its bottom or top, in a phone banner's proportions.
inline constexpr float STANDARD_BANNER_HEIGHT = 150.0f;

/// Height in pixels of the standard banner strip over a play column `columnWidth` pixels wide.
inline float StandardBannerPixels(int columnWidth) {
    return STANDARD_BANNER_HEIGHT * static_cast<float>(columnWidth) / 1080.0f;
}

/// An ad-mediation service: rewarded videos (loaded by the service itself, with availability
/// notifications), interstitials (loaded on request) and a banner. Every notification is raised on the
/// main thread in a frame after the call or change that caused it, never inside a call. Error texts
/// name what went wrong. Main thread only.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    /// Starts the service for `units`. `appKey` is the service's application key (a setting).
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
    /// Writes a diagnostic of the integration to the log.
    virtual void ValidateIntegration() = 0;
    /// Lets the service follow the network state (availability follows connectivity).
    virtual void SetNetworkTracking(bool on) = 0;
    /// The user's consent to personalised ads.
    virtual void SetConsent(bool consent) = 0;
    /// Forwards the application's pause (true) and resume (false).
    virtual void SetApplicationPaused(bool paused) = 0;

    /// True when a rewarded video can be shown now (false at once when none filled).
    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Shows a rewarded video for `placement`; without one, `RewardedShowFailed` follows.
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    /// Starts loading an interstitial; `InterstitialReady` or `InterstitialLoadFailed` follows.
    virtual void LoadInterstitial() = 0;
    /// True when a loaded interstitial can be shown now.
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the ready interstitial; without one, `InterstitialShowFailed` follows.
    virtual void ShowInterstitial(const std::string& placement) = 0;

    /// Loads a banner; `BannerLoaded` (it is then displayed) or `BannerLoadFailed` follows.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    /// Shows the loaded banner; nothing without one.
    virtual void DisplayBanner() = 0;
    /// Hides the banner; it stays loaded.
    virtual void HideBanner() = 0;

    /// Rewarded-video availability changed (the new value).
    engine::Event<bool> RewardedAvailabilityChanged;
    /// A rewarded video started showing.
    engine::Event<> RewardedOpened;
    /// The reward was earned (the placement shown).
    engine::Event<std::string> RewardedRewarded;
    /// A rewarded video could not be shown (the error text).
    engine::Event<std::string> RewardedShowFailed;
    /// The rewarded video was closed, with or without its reward.
    engine::Event<> RewardedClosed;
    /// An interstitial finished loading.
    engine::Event<> InterstitialReady;
    /// An interstitial load failed (the error text).
    engine::Event<std::string> InterstitialLoadFailed;
    /// An interstitial started showing.
    engine::Event<> InterstitialOpened;
    /// An interstitial could not be shown (the error text).
    engine::Event<std::string> InterstitialShowFailed;
    /// The interstitial was closed.
    engine::Event<> InterstitialClosed;
    /// A banner loaded (and is displayed).
    engine::Event<> BannerLoaded;
    /// A banner load failed (the error text).
    engine::Event<std::string> BannerLoadFailed;
};

}
