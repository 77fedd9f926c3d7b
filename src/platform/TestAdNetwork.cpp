/*
 * Simulates ad loads and shows against a clock. Calls from the game only set states and due times:
 * each ad kind has its own load state, and one shared slot holds the full-screen ad. A tick that
 * reposts itself on the main-thread queue moves these on when their time comes, so nothing
 * finishes loading until `Init` has started it. Events are posted to the same queue, and the
 * optional presenter is called directly.
 */
#include "platform/TestAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cctype>

namespace platform {

TestAdNetwork::TestAdNetwork(MainThreadQueuePtr mainQueue, TestAdNetworkSettings config,
                             std::function<double()> clock)
    : queue(std::move(mainQueue)), settings(config),
      now(clock ? std::move(clock) : [] { return engine::Time::UnscaledTime(); }), random(config.seed) {}

// Takes a showing ad off the screen without a closed event. Callbacks still queued afterwards find
// `alive` expired and do nothing.
TestAdNetwork::~TestAdNetwork() {
    if (presenter && showing != Showing::None) {
        presenter->HideFullScreenAd();
    }
}

bool TestAdNetwork::IsAppKey(const std::string& key) {
    // The parameter is `unsigned char` because `isdigit` is undefined for negative values.
    return key.size() == 8 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

void TestAdNetwork::Notify(std::function<void()> raise) {
    // The queue may run the callback after this object is gone; the weak token is tested before
    // `raise`, whose captures include `this`, is called.
    std::weak_ptr<bool> token = alive;
    queue->Post([token, raise = std::move(raise)] {
        if (!token.expired()) {
            raise();
        }
    });
}

void TestAdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
    if (initialized) {
        return;
    }
    // A malformed key is only logged, and initialisation goes on; an empty key passes silently.
    if (!appKey.empty() && !IsAppKey(appKey)) {
        engine::Log::Error("Ad mediation application key setting is not 8 lower-case hexadecimal digits");
    }
    initialized = true;
    // Set before the first tick so that its time step does not reach back to clock zero.
    lastTick = now();
    rewardedUnit = std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end();
    if (rewardedUnit) {
        StartRewardedLoad(settings.loadLatencySeconds);
    }
    std::weak_ptr<bool> token = alive;
    // The network advances once per frame for as long as it lives.
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [this, token, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
        if (token.expired()) {
            return;
        }
        Tick();
        if (auto again = weakTick.lock()) {
            queue->Post(*again);
        }
    };
    // The function refers to itself weakly, since a strong capture would be a cycle that is never
    // freed. This member is therefore what keeps it alive; without it `lock` would fail once
    // `Init` had returned and the ticking would stop.
    tickLoop = tick;
    queue->Post(*tick);
}

void TestAdNetwork::ValidateIntegration() {
    engine::Log::Info("Test ad network: initialised {}, rewarded {}, consent {}, network tracking {}, {}",
                      initialized ? "yes" : "no", rewardedUnit ? "on" : "off",
                      hasConsent ? "given" : "not given", trackNetwork ? "on" : "off",
                      settings.online ? "online" : "offline");
}

bool TestAdNetwork::Fills() {
    switch (settings.fill) {
    case TestAdNetworkSettings::Fill::Always:
        return true;
    case TestAdNetworkSettings::Fill::Never:
        return false;
    case TestAdNetworkSettings::Fill::Probability:
        break;
    }
    // The draw lies in [0, 1), so a probability of 0 never fills and 1 always does. The fixed
    // modes return earlier and leave the seeded sequence untouched.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < settings.fillProbability;
}

void TestAdNetwork::StartRewardedLoad(double delay) {
    rewarded = Load::Loading;
    rewardedAt = now() + delay;
}

void TestAdNetwork::SetRewardedAvailable(bool value) {
    // Listeners hear of changes only, not of repeated values.
    if (rewardedAvailable == value) {
        return;
    }
    rewardedAvailable = value;
    Notify([this, value] { RewardedAvailabilityChanged.Raise(value); });
}

bool TestAdNetwork::IsRewardedVideoAvailable() const {
    return rewardedAvailable && settings.online && showing == Showing::None;
}

void TestAdNetwork::SetOnline(bool online) {
    if (settings.online == online) {
        return;
    }
    settings.online = online;
    // Without tracking, going offline raises no event and keeps the loaded video;
    // `IsRewardedVideoAvailable` still answers false until the connection returns.
    if (!trackNetwork || !rewardedUnit) {
        return;
    }
    if (!online) {
        SetRewardedAvailable(false);
        // Idle lets the return online start a fresh load. If a video is showing at that moment,
        // `EndShow` starts it instead.
        rewarded = Load::Idle;
    } else if (rewarded == Load::Idle && showing == Showing::None) {
        StartRewardedLoad(settings.loadLatencySeconds);
    }
}

void TestAdNetwork::ShowRewardedVideo(const std::string& where) {
    if (!IsRewardedVideoAvailable()) {
        const std::string error =
            !settings.online ? "no internet connection" : "no rewarded video is available";
        Notify([this, error] { RewardedShowFailed.Raise(error); });
        return;
    }
    showing = Showing::Rewarded;
    placement = where;
    shownSeconds = 0.0;
    rewardEarned = false;
    // The loaded video is used up here, and the next load waits for `EndShow`.
    rewarded = Load::Idle;
    SetRewardedAvailable(false);
    if (presenter) {
        presenter->ShowFullScreenAd(
            {AdView::Kind::RewardedVideo, where, "TEST AD - rewarded video", settings.rewardedSeconds});
    }
    Notify([this] { RewardedOpened.Raise(); });
}

void TestAdNetwork::LoadInterstitial() {
    // A load under way or an ad already waiting is kept, so a repeated call neither restarts the
    // delay nor raises another event.
    if (interstitial != Load::Idle) {
        return;
    }
    interstitial = Load::Loading;
    interstitialAt = now() + settings.loadLatencySeconds;
}

bool TestAdNetwork::IsInterstitialReady() const {
    return interstitial == Load::Ready && showing == Showing::None;
}

void TestAdNetwork::ShowInterstitial(const std::string& where) {
    if (!IsInterstitialReady()) {
        Notify([this] { InterstitialShowFailed.Raise("no interstitial is ready"); });
        return;
    }
    // Idle again at once, so the next interstitial can be requested while this one shows; unlike
    // the rewarded video, it does not load by itself.
    interstitial = Load::Idle;
    showing = Showing::Interstitial;
    placement = where;
    shownSeconds = 0.0;
    if (presenter) {
        presenter->ShowFullScreenAd({AdView::Kind::Interstitial, where, "TEST AD - interstitial", 0.0});
    }
    Notify([this] { InterstitialOpened.Raise(); });
}

void TestAdNetwork::LoadBanner(BannerSize, BannerPosition position) {
    // Stored before the early return, so a call during a load still moves the banner that load
    // will show.
    bannerPosition = position;
    if (banner == Load::Loading) {
        return;
    }
    banner = Load::Loading;
    bannerAt = now() + settings.loadLatencySeconds;
}

void TestAdNetwork::DisplayBanner() {
    if (banner != Load::Ready || bannerVisible) {
        return;
    }
    bannerVisible = true;
    if (presenter) {
        presenter->ShowBanner(bannerPosition);
    }
}

void TestAdNetwork::HideBanner() {
    if (!bannerVisible) {
        return;
    }
    // The load state stays ready, so `DisplayBanner` can bring the banner back without a new load.
    bannerVisible = false;
    if (presenter) {
        presenter->HideBanner();
    }
}

double TestAdNetwork::RemainingSeconds() const {
    return showing == Showing::Rewarded ? std::max(0.0, settings.rewardedSeconds - shownSeconds) : 0.0;
}

void TestAdNetwork::CloseAd() {
    if (showing == Showing::None) {
        return;
    }
    // Copied because `EndShow` clears `showing`, and the choice of event depends on it.
    const Showing was = showing;
    EndShow();
    if (was == Showing::Rewarded) {
        Notify([this] { RewardedClosed.Raise(); });
    } else {
        Notify([this] { InterstitialClosed.Raise(); });
    }
}

void TestAdNetwork::EndShow() {
    const Showing was = showing;
    showing = Showing::None;
    if (presenter) {
        presenter->HideFullScreenAd();
    }
    if (was == Showing::Rewarded && rewardedUnit) {
        StartRewardedLoad(settings.loadLatencySeconds);
    }
}

void TestAdNetwork::Tick() {
    const double t = now();
    // A clock that steps back counts as no time passed, so the countdown cannot run in reverse.
    const double dt = std::max(0.0, t - lastTick);
    lastTick = t;
    if (rewarded == Load::Loading && t >= rewardedAt) {
        if (settings.online && Fills()) {
            rewarded = Load::Ready;
            SetRewardedAvailable(true);
        } else {
            // Rewarded loads keep retrying by themselves, whereas a failed interstitial or banner
            // goes idle and waits for another request.
            StartRewardedLoad(settings.retrySeconds);
        }
    }
    if (interstitial == Load::Loading && t >= interstitialAt) {
        if (settings.online && Fills()) {
            interstitial = Load::Ready;
            Notify([this] { InterstitialReady.Raise(); });
        } else {
            interstitial = Load::Idle;
            const std::string error = settings.online ? "no fill" : "no internet connection";
            Notify([this, error] { InterstitialLoadFailed.Raise(error); });
        }
    }
    if (banner == Load::Loading && t >= bannerAt) {
        if (settings.online && Fills()) {
            banner = Load::Ready;
            // An older banner may still be visible during a reload; clearing the flag lets
            // `DisplayBanner` present again, at the newest position.
            bannerVisible = false;
            DisplayBanner();
            Notify([this] { BannerLoaded.Raise(); });
        } else {
            banner = Load::Idle;
            const std::string error = settings.online ? "no fill" : "no internet connection";
            Notify([this, error] { BannerLoadFailed.Raise(error); });
        }
    }
    // Pausing stops only the show; the loads above go on. `lastTick` has already moved, so paused
    // time is not added on resuming.
    if (showing == Showing::None || paused) {
        return;
    }
    shownSeconds += dt;
    if (showing == Showing::Rewarded) {
        // The flag limits the reward to one per show, although later ticks also pass the time
        // test.
        if (!rewardEarned && shownSeconds >= settings.rewardedSeconds) {
            rewardEarned = true;
            const std::string where = placement;
            Notify([this, where] { RewardedRewarded.Raise(where); });
        }
        // With a presenter the finished video stays up until `CloseAd` is called. Without one it
        // closes in this same tick, after the reward has been queued.
        if (presenter) {
            presenter->UpdateFullScreenAd(RemainingSeconds(), rewardEarned);
        } else if (rewardEarned) {
            CloseAd();
        }
    } else if (presenter) {
        presenter->UpdateFullScreenAd(0.0, false);
    } else if (shownSeconds >= settings.headlessInterstitialSeconds) {
        CloseAd();
    }
}

}
