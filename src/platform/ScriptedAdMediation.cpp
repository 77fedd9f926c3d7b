/*
 * Plays an ad service from a script: a call is recorded in `calls` and its outcome is posted to
 * the main-thread queue through `Later`, so events are raised from the queue rather than inside
 * the call. The public fields choose the outcome and are read when the call is made; changing them
 * afterwards does not alter what is already posted.
 */
#include "platform/ScriptedAdMediation.h"

namespace platform {

ScriptedAdMediation::ScriptedAdMediation(MainThreadQueuePtr mainQueue) : queue(std::move(mainQueue)) {}

// Wraps `raise` with a weak reference to `alive`, so an event still queued when this object is
// destroyed is dropped instead of touching a dead `this`.
void ScriptedAdMediation::Later(int frames, std::function<void()> raise) {
    std::weak_ptr<bool> token = alive;
    queue->PostLater(
        [token, raise = std::move(raise)] {
            if (!token.expired()) {
                raise();
            }
        },
        frames);
}

void ScriptedAdMediation::Init(const std::string&, const std::vector<AdUnit>&) {
    calls.push_back("Init");
}

void ScriptedAdMediation::SetRewardedAvailable(bool available) {
    if (rewardedAvailable == available) {
        return;
    }
    rewardedAvailable = available;
    Later(0, [this, available] { RewardedAvailabilityChanged.Raise(available); });
}

void ScriptedAdMediation::ShowRewardedVideo(const std::string& placement) {
    calls.push_back("ShowRewardedVideo:" + placement);
    // Two-step outcomes post at f and 2f: with `outcomeFrames` 3 the delays are 3 and 6. With 0
    // both delays are 0, and the order is left to the queue.
    const int f = outcomeFrames;
    switch (rewardedOutcome) {
    case RewardedOutcome::FailToShow:
        Later(f, [this, error = showError] { RewardedShowFailed.Raise(error); });
        return;
    case RewardedOutcome::RewardThenClose:
        Later(f, [this, placement] { RewardedRewarded.Raise(placement); });
        Later(2 * f, [this] { RewardedClosed.Raise(); });
        return;
    case RewardedOutcome::CloseWithoutReward:
        Later(f, [this] { RewardedClosed.Raise(); });
        return;
    case RewardedOutcome::CloseThenReward:
        Later(f, [this] { RewardedClosed.Raise(); });
        Later(2 * f, [this, placement] { RewardedRewarded.Raise(placement); });
        return;
    }
}

void ScriptedAdMediation::LoadInterstitial() {
    calls.push_back("LoadInterstitial");
    if (loadsSucceed) {
        Later(outcomeFrames, [this] {
            // Readiness changes together with the event, so until then a show still fails.
            interstitialReady = true;
            InterstitialReady.Raise();
        });
    } else {
        Later(outcomeFrames, [this, error = loadError] { InterstitialLoadFailed.Raise(error); });
    }
}

void ScriptedAdMediation::ShowInterstitial(const std::string& placement) {
    calls.push_back("ShowInterstitial:" + placement);
    if (!interstitialReady) {
        Later(outcomeFrames, [this, error = showError] { InterstitialShowFailed.Raise(error); });
        return;
    }
    // Used up at once, before the close event: a second show without another load takes the
    // failure path.
    interstitialReady = false;
    Later(outcomeFrames, [this] { InterstitialClosed.Raise(); });
}

void ScriptedAdMediation::LoadBanner(BannerSize, BannerPosition) {
    calls.push_back("LoadBanner");
    if (loadsSucceed) {
        Later(outcomeFrames, [this] { BannerLoaded.Raise(); });
    } else {
        Later(outcomeFrames, [this, error = loadError] { BannerLoadFailed.Raise(error); });
    }
}

}
