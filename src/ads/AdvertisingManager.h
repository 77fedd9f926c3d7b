#pragma once

#include "ads/AnalyticsEventLog.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/StaticEvent.h"
#include "engine/core/Tween.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/RewardedRequester.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class IAdMediation;
}

namespace Managers {

/// The game's one facade over the ad-mediation service: starts it, shows rewarded videos on request and
/// reports their outcome to the requester, shows the interstitials and the bottom banner that
/// `AdsChecker` asks for, keeps the banner out of the shop, and logs every ad outcome as an analytics
/// event. The service's notifications only record an outcome; the reporting (analytics, callbacks)
/// happens in this component's frame update. While a rewarded video shows, the game's time scale is 0.
/// It is the shop's `IRewardedVideoSource` while it lives. A scene component; main thread only.
class AdvertisingManager : public engine::Component, public Shop::IRewardedVideoSource {
public:
    enum class RewardedState { Failed = 0, Closed = 1, Success = 2, None = 3 };
    enum class InterstitialState { Failed = 0, Success = 1, none = 2 };
    enum class BannerState { Failed = 0, Success = 1, none = 2 };

    /// Game-time seconds after a video closes during which its reward still counts.
    static constexpr float CLOSE_CHECK_SECONDS = 0.4f;
    /// Failure text of a request made without a network connection.
    static constexpr const char* NO_INTERNET = "no internet";

    /// Raised when a rewarded video or an interstitial starts showing.
    static inline engine::StaticEvent<AdvertisingManager> OnAdsShow;
    /// Raised with the new value when the service reports a change of rewarded-video availability.
    static inline engine::StaticEvent<AdvertisingManager, bool> OnRewardedAvailable;
    /// Raised with every rewarded outcome the frame update reports (a shown video's, or the logged
    /// first refusal of an offline request), before the requester's callback: the placement, and
    /// whether the reward was earned.
    static inline engine::StaticEvent<AdvertisingManager, const std::string&, bool> OnRewardedReported;

    /// Over `mediation` (not owned; it must outlive this component), started with `appKey` (a setting,
    /// 8 lower-case hexadecimal digits for a real service; may be empty for the test network).
    AdvertisingManager(platform::IAdMediation& mediation, std::string appKey);
    ~AdvertisingManager() override;

    /// The manager of the game scene, or nullptr; set when created, cleared when destroyed.
    static AdvertisingManager* Instance() { return instance; }

    /// Shows a rewarded video for `placement` asked for by `who`. `callback` gets true when the reward
    /// was earned: refused (no connection, no video) it is called with false before this returns;
    /// otherwise once, in a later frame update, after the time scale is back to 1. An offline refusal
    /// is logged as "REWARDED_FAILED" only for the first request of `who` in the run.
    void ShowRewardedVideo(const std::string& placement, const Shop::RewardedRequester& who,
                           std::function<void(bool)> callback) override;
    /// Shows a ready interstitial; otherwise asks for one (online) or logs the offline failure.
    void ShowInterstitial();
    /// Loads and then displays the bottom banner; only until a banner has loaded once.
    void ShowBanner();

    /// The menu's shop button: the banner hides while the shop is open.
    void MenuScreen_OnOpenShop();
    /// The shop window's back button: the banner shows again when it was asked for.
    void ShopWindow_OnBackClicked();
    /// Connects `MenuScreen_OnOpenShop` and `ShopWindow_OnBackClicked` to the screens' events (an
    /// `Event` or a `StaticEvent`); the subscriptions end with this component.
    template <typename Source>
    void ConnectOpenShop(Source& source) {
        connections += source.Subscribe([this](auto&&...) { MenuScreen_OnOpenShop(); });
    }
    template <typename Source>
    void ConnectBackClicked(Source& source) {
        connections += source.Subscribe([this](auto&&...) { ShopWindow_OnBackClicked(); });
    }

    /// Last rewarded-video availability the service reported.
    bool isRewardedAvailable = false;

    /// True while the banner is displayed.
    bool IsBannerShown() const { return bannerShown; }
    /// Height in screen pixels of the strip at the bottom of the play column the banner covers while it
    /// is displayed, else 0: screens keep their buttons above it (each canvas converts it to its units).
    float BannerInset() const;

    /// Replaces where the outcome events go (tests record them).
    void SetEventLog(Ui::AnalyticsEventLog::Sink sink) { eventLog.SetSink(std::move(sink)); }
    /// True when `who` has asked for a rewarded video in this run.
    bool HasRequested(const Shop::RewardedRequester& who) const {
        return rewardedObjects.contains(who.Key());
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsConnected() const;
    void CoverScreen();
    void UncoverScreen();
    void CancelCloseCheck();
    void ReportRewarded();
    void OnBannerLoaded();

    static inline AdvertisingManager* instance = nullptr;

    platform::IAdMediation& mediation;
    std::string appKey;
    Ui::AnalyticsEventLog eventLog;
    engine::Connections connections;
    engine::Tween closeCheck;

    RewardedState rewardedState = RewardedState::Failed;
    InterstitialState interstitialState = InterstitialState::Failed;
    BannerState bannerState = BannerState::Failed;
    bool isRewardCallbackAvailable = false;
    bool isInterstitialCallbackAvailable = false;
    bool isBannerCallbackAvailable = false;
    std::function<void(bool)> rewardedCallback;
    bool isSuccesses = false;
    bool isNeedClosed = false;
    bool isNeedShowBanner = false;
    bool isInShop = false;
    bool isFirstBannerLoad = true;
    bool bannerShown = false;
    // A full-screen ad is up: the player must be able to reach its close button even while a screen
    // or popup holds the touch gate shut, so input is kept on beneath it and the gate's state comes
    // back when it closes.
    bool adCovering = false;
    bool forcedInput = false;
    std::string placement;
    std::string rewardError;
    std::string interError;
    std::string bannerError;
    // Identities only (see `Shop::RewardedRequester`): nothing here can dangle.
    std::set<std::string> rewardedObjects;
};

}
