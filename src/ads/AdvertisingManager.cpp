/*
 * Carries ad requests from the game to the mediation service and brings the outcomes back. Most
 * service events only record a state and raise a flag; Update then reads the flags on a later
 * frame, logs the outcome and runs the rewarded callback, so game code is not called from inside
 * those events. A rewarded video holds the game at time scale 0 until it closes or its result is
 * reported. Awake has to run first, since it registers the instance, starts the service and makes
 * the subscriptions.
 */
#include "ads/AdvertisingManager.h"

#include "common/TouchManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "platform/IAdMediation.h"
#include "platform/IAppInfo.h"
#include "platform/PlatformServices.h"
#include "services/AnalyticsKeys.h"

namespace Managers {

namespace {

using Integration::CustomParameter;
using Keys = Integration::AnalyticsKeys;

}

AdvertisingManager::AdvertisingManager(platform::IAdMediation& adMediation, std::string key)
    : mediation(adMediation), appKey(std::move(key)) {}

AdvertisingManager::~AdvertisingManager() {
    // Compared with this, so that a newer manager which has registered itself stays in place.
    // OnDestroy makes the same check, and running both does no harm.
    if (instance == this) {
        instance = nullptr;
    }
    if (Shop::IRewardedVideoSource::Current() == this) {
        Shop::IRewardedVideoSource::SetCurrent(nullptr);
    }
}

void AdvertisingManager::Awake() {
    instance = this;
    Shop::IRewardedVideoSource::SetCurrent(this);
    isFirstBannerLoad = true;
    rewardedObjects.clear();

    mediation.Init(
        appKey, {platform::AdUnit::RewardedVideo, platform::AdUnit::Banner, platform::AdUnit::Interstitial});
    mediation.ValidateIntegration();
    mediation.SetNetworkTracking(true);
    mediation.SetConsent(true);
    mediation.LoadInterstitial();

    connections += mediation.RewardedAvailabilityChanged.Subscribe([this](bool available) {
        isRewardedAvailable = available;
        OnRewardedAvailable.Raise(available);
    });
    connections += mediation.RewardedRewarded.Subscribe([this](const std::string&) {
        // A result still waiting for Update wins: a second reward event before then changes
        // nothing.
        if (isRewardCallbackAvailable) {
            return;
        }
        rewardedState = RewardedState::Success;
        isSuccesses = true;
        isRewardCallbackAvailable = true;
    });
    connections += mediation.RewardedShowFailed.Subscribe([this](const std::string& error) {
        rewardedState = RewardedState::Failed;
        rewardError = error;
        // A check left running could later report Closed on top of this failure.
        CancelCloseCheck();
        UncoverScreen();
        if (isRewardCallbackAvailable) {
            return;
        }
        isSuccesses = false;
        isRewardCallbackAvailable = true;
    });
    connections += mediation.RewardedClosed.Subscribe([this] {
        // Closing does not settle the result, as the reward event may come after it. Update starts
        // a short wait instead.
        isNeedClosed = true;
        UncoverScreen();
    });
    connections += mediation.InterstitialLoadFailed.Subscribe([this](const std::string& error) {
        interstitialState = InterstitialState::Failed;
        interError = error;
        isInterstitialCallbackAvailable = true;
    });
    // A shown interstitial that the service then fails to show is reported as the failure it is.
    connections += mediation.InterstitialShowFailed.Subscribe([this](const std::string& error) {
        interstitialState = InterstitialState::Failed;
        interError = error;
        isInterstitialCallbackAvailable = true;
        UncoverScreen();
        mediation.LoadInterstitial();
    });
    connections += mediation.InterstitialClosed.Subscribe([this] {
        UncoverScreen();
        mediation.LoadInterstitial();
    });
    connections += mediation.BannerLoaded.Subscribe([this] { OnBannerLoaded(); });
    connections += mediation.BannerLoadFailed.Subscribe([this](const std::string& error) {
        bannerState = BannerState::Failed;
        bannerError = error;
        isBannerCallbackAvailable = true;
    });
    connections += engine::Application::OnPause.Subscribe(
        [this](bool paused) { mediation.SetApplicationPaused(paused); });
}

void AdvertisingManager::OnDestroy() {
    // Dropped first, so that no service event reaches the manager while the rest is taken down.
    connections.Clear();
    CancelCloseCheck();
    UncoverScreen();
    // A video still held would otherwise leave the game frozen at time scale 0 for good.
    if (rewardedCallback) {
        engine::Time::SetTimeScale(1.0f);
        // The held callback is dropped without being called, so its requester gets no answer.
        rewardedCallback = nullptr;
    }
    if (instance == this) {
        instance = nullptr;
    }
    if (Shop::IRewardedVideoSource::Current() == this) {
        Shop::IRewardedVideoSource::SetCurrent(nullptr);
    }
}

bool AdvertisingManager::IsConnected() const {
    // With no app info service the answer is false, the same as being offline.
    const platform::IAppInfo* appInfo = platform::PlatformServices::Current().appInfo;
    return appInfo && appInfo->InternetReachability() != platform::NetworkReachability::NotReachable;
}

void AdvertisingManager::CancelCloseCheck() {
    if (closeCheck.IsActive()) {
        closeCheck.Kill();
    }
    closeCheck = {};
}

// The callback is either kept until ReportRewarded runs it, when a video starts, or called with
// false before this method returns. Being online without a video ready logs nothing.
void AdvertisingManager::ShowRewardedVideo(const std::string& where, const Shop::RewardedRequester& who,
                                           std::function<void(bool)> callback) {
    CancelCloseCheck();
    isSuccesses = false;
    // True just the first time a key is seen since Awake, whatever came of that request. A
    // requester that asks three times while offline is thus logged as one failure but gets false
    // three times.
    const bool firstRequest = rewardedObjects.insert(who.Key()).second;
    placement = where;

    const bool connected = IsConnected();
    if (connected && mediation.IsRewardedVideoAvailable()) {
        rewardedCallback = [callback = std::move(callback)](bool success) {
            // Time runs again before the requester's code does, so what it starts is not frozen.
            engine::Time::SetTimeScale(1.0f);
            if (callback) {
                callback(success);
            }
        };
        // Cleared before the show: a flag left from an earlier request would make the reward
        // handler ignore the new reward.
        isRewardCallbackAvailable = false;
        engine::Time::SetTimeScale(0.0f);
        mediation.ShowRewardedVideo(where);
        CoverScreen();
        OnAdsShow.Raise();
        return;
    }
    if (!connected && firstRequest) {
        rewardedState = RewardedState::Failed;
        rewardError = NO_INTERNET;
        isRewardCallbackAvailable = true;
    }
    if (callback) {
        callback(false);
    }
}

// Keeps UI input on while an ad is up, even if the game has switched it off. forcedInput is set
// only when this method did the switching, so UncoverScreen knows whether there is anything to
// undo.
void AdvertisingManager::CoverScreen() {
    adCovering = true;
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (events && !events->Enabled()) {
        events->SetEnabled(true);
        forcedInput = true;
    }
}

void AdvertisingManager::UncoverScreen() {
    adCovering = false;
    if (!forcedInput) {
        return;
    }
    forcedInput = false;
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    // Input goes off again only if someone still holds it disabled. If the count fell from 1 to 0
    // during the ad, it stays on.
    if (events && TouchManager::DisableCount() > 0) {
        events->SetEnabled(false);
    }
}

void AdvertisingManager::Update() {
    // Whoever shuts the gate while the ad is up is overruled until it closes.
    if (adCovering) {
        CoverScreen();
    }
    if (isNeedClosed) {
        isNeedClosed = false;
        engine::Time::SetTimeScale(1.0f);
        CancelCloseCheck();
        // Gives a late reward event CLOSE_CHECK_SECONDS to arrive. isSuccesses is tested as well
        // as the flag because Update may already have consumed the flag: a reward and a close in
        // the same frame are reported at once, and this check then finds success and does nothing.
        closeCheck = engine::Tweens::DelayedCall(CLOSE_CHECK_SECONDS, [this] {
                         closeCheck = {};
                         if (isRewardCallbackAvailable || isSuccesses) {
                             return;
                         }
                         rewardedState = RewardedState::Closed;
                         isRewardCallbackAvailable = true;
                     }).SetId(*this);
    }
    if (isRewardCallbackAvailable) {
        // Lowered before reporting, as the callback may ask for another video, which needs to set
        // the flag anew.
        isRewardCallbackAvailable = false;
        engine::Time::SetTimeScale(1.0f);
        ReportRewarded();
    }
    if (isInterstitialCallbackAvailable) {
        isInterstitialCallbackAvailable = false;
        if (interstitialState == InterstitialState::Success) {
            eventLog.Log(Keys::ParameterNames::INTERSTITIAL_FINISHED, {});
        } else if (interstitialState == InterstitialState::Failed) {
            eventLog.Log(Keys::ParameterNames::INTERSTITIAL_FAILED,
                         {CustomParameter(Keys::KeyNames::ERROR, interError)});
        }
    }
    if (isBannerCallbackAvailable) {
        isBannerCallbackAvailable = false;
        if (bannerState == BannerState::Success) {
            eventLog.Log(Keys::ParameterNames::BANNER_SHOW, {});
        } else if (bannerState == BannerState::Failed) {
            eventLog.Log(Keys::ParameterNames::BANNER_FAILED,
                         {CustomParameter(Keys::KeyNames::ERROR, bannerError)});
        }
    }
}

// Logs the outcome, tells the listeners, then answers the requester. That order matters: the
// callback may request another video, which overwrites placement and isSuccesses.
void AdvertisingManager::ReportRewarded() {
    const bool reported = rewardedState != RewardedState::None;
    switch (rewardedState) {
    case RewardedState::Failed:
        eventLog.Log(Keys::ParameterNames::REWARDED_FAILED,
                     {CustomParameter(Keys::KeyNames::PLACEMENT, placement),
                      CustomParameter(Keys::KeyNames::ERROR, rewardError)});
        break;
    case RewardedState::Success:
        eventLog.Log(Keys::ParameterNames::REWARDED_SHOW,
                     {CustomParameter(Keys::KeyNames::PLACEMENT, placement)});
        break;
    case RewardedState::Closed:
        eventLog.Log(Keys::ParameterNames::REWARDED_CLOSED,
                     {CustomParameter(Keys::KeyNames::PLACEMENT, placement)});
        break;
    case RewardedState::None:
        break;
    }
    // Back to None, so an outcome is logged once. A report in state None still runs a held
    // callback but raises no event.
    rewardedState = RewardedState::None;
    if (reported) {
        OnRewardedReported.Raise(placement, isSuccesses);
    }
    if (rewardedCallback) {
        // Cleared before the call: a callback that asks for the next video sets a fresh one.
        auto callback = std::move(rewardedCallback);
        rewardedCallback = nullptr;
        callback(isSuccesses);
    }
}

// Shows an interstitial only if one is ready now. Online without one, it asks for a load that
// serves a later call, and neither logs nor raises OnAdsShow.
void AdvertisingManager::ShowInterstitial() {
    isInterstitialCallbackAvailable = false;
    if (mediation.IsInterstitialReady()) {
        mediation.ShowInterstitial({});
        CoverScreen();
        OnAdsShow.Raise();
        // The success waits for Update to log it, so a show failure that arrives after this call
        // but before that Update replaces it.
        interstitialState = InterstitialState::Success;
        isInterstitialCallbackAvailable = true;
        return;
    }
    if (IsConnected()) {
        mediation.LoadInterstitial();
        return;
    }
    interstitialState = InterstitialState::Failed;
    interError = NO_INTERNET;
    isInterstitialCallbackAvailable = true;
}

void AdvertisingManager::ShowBanner() {
    // Until a banner has loaded, every call asks for the load again; afterwards calls do nothing.
    if (!isFirstBannerLoad) {
        return;
    }
    mediation.LoadBanner(platform::BannerSize::Standard, platform::BannerPosition::Bottom);
    isBannerCallbackAvailable = false;
    isNeedShowBanner = true;
}

void AdvertisingManager::OnBannerLoaded() {
    // Set even when the banner is then hidden. If it loads while the shop is open, leaving the
    // shop sees that it is there and displays it.
    isFirstBannerLoad = false;
    if (!isNeedShowBanner || isInShop) {
        mediation.HideBanner();
        bannerShown = false;
        return;
    }
    mediation.DisplayBanner();
    bannerShown = true;
    bannerState = BannerState::Success;
    isBannerCallbackAvailable = true;
}

void AdvertisingManager::MenuScreen_OnOpenShop() {
    mediation.HideBanner();
    bannerShown = false;
    isInShop = true;
}

void AdvertisingManager::ShopWindow_OnBackClicked() {
    isInShop = false;
    if (isNeedShowBanner) {
        mediation.DisplayBanner();
        // Before the banner has loaded there is nothing on screen yet; the load displays it.
        bannerShown = !isFirstBannerLoad;
    }
}

// Height in pixels that a layout should leave free at the bottom, worked out from the view's
// width; 0 while no banner is displayed.
float AdvertisingManager::BannerInset() const {
    return bannerShown ? platform::StandardBannerPixels(engine::Screen::ViewWidth()) : 0.0f;
}

}
