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
    virtual void SetConsent(bool consent) = 0;
    /// Forwards the application's pause (true) and resume (false).
    virtual void SetApplicationPaused(bool paused) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Shows a rewarded video for `placement`; without one, `RewardedShowFailed` follows.
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    /// Starts loading an interstitial; `InterstitialReady` or `InterstitialLoadFailed` follows.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the ready interstitial; without one, `InterstitialShowFailed` follows.
    virtual void ShowInterstitial(const std::string& placement) = 0;

    /// Loads a banner; `BannerLoaded` (it is then displayed) or `BannerLoadFailed` follows.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    /// Rewarded-video availability changed (the new value).
    engine::Event<bool> RewardedAvailabilityChanged;
    engine::Event<> RewardedOpened;
    /// The reward was earned (the placement shown).
    engine::Event<std::string> RewardedRewarded;
    engine::Event<std::string> RewardedShowFailed;
    engine::Event<> RewardedClosed;
    engine::Event<> InterstitialReady;
    engine::Event<std::string> InterstitialLoadFailed;
    engine::Event<> InterstitialOpened;
    engine::Event<std::string> InterstitialShowFailed;
    engine::Event<> InterstitialClosed;
    engine::Event<> BannerLoaded;
    engine::Event<std::string> BannerLoadFailed;
};

}
