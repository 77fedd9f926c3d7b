#pragma once

#include "platform/IAdMediation.h"
#include "platform/MainThreadQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// The test fake of the ad mediation: availability is set by the test, each show plays the scripted
/// outcome a scripted number of frames later, and every call is recorded by name ("Init",
/// "ShowRewardedVideo:revive", "LoadBanner", ...).
class ScriptedAdMediation : public IAdMediation {
public:
    /// What a rewarded show does.
    enum class RewardedOutcome { RewardThenClose, CloseWithoutReward, CloseThenReward, FailToShow };

    explicit ScriptedAdMediation(MainThreadQueuePtr queue);

    void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
    void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
    void SetNetworkTracking(bool on) override {
        calls.push_back(on ? "SetNetworkTracking:on" : "SetNetworkTracking:off");
    }
    void SetConsent(bool consent) override {
        calls.push_back(consent ? "SetConsent:true" : "SetConsent:false");
    }
    void SetApplicationPaused(bool isPaused) override { calls.push_back(isPaused ? "Pause" : "Resume"); }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo(const std::string& placement) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }

    /// Sets the availability and raises `RewardedAvailabilityChanged` in the next drain when it changed.
    void SetRewardedAvailable(bool available);
    void SetInterstitialReady(bool ready) { interstitialReady = ready; }

    /// What the next rewarded shows do, the frames between their steps, and the error texts used.
    RewardedOutcome rewardedOutcome = RewardedOutcome::RewardThenClose;
    int outcomeFrames = 1;
    std::string showError = "scripted show failure";
    /// Whether interstitial and banner loads succeed, and the error text when they do not.
    bool loadsSucceed = true;
    std::string loadError = "scripted load failure";

    const std::vector<std::string>& Calls() const { return calls; }

private:
    void Later(int frames, std::function<void()> raise);

    MainThreadQueuePtr queue;
    std::vector<std::string> calls;
    bool rewardedAvailable = false;
    bool interstitialReady = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
