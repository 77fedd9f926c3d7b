#pragma once

#include "platform/IAdMediation.h"
#include "platform/IAdPresenter.h"
#include "platform/MainThreadQueue.h"

#include <functional>
#include <memory>
#include <random>

namespace platform {

/// Settings of the local test ad network.
struct TestAdNetworkSettings {
    enum class Fill { Always, Never, Probability };
    Fill fill = Fill::Always;
    /// Chance that a load fills, for `Fill::Probability`.
    double fillProbability = 0.5;
    /// Seconds (real time) from a load request to its outcome.
    double loadLatencySeconds = 0.5;
    /// Simulated connectivity: offline, every load fails.
    bool online = true;
    /// Length of a rewarded video's countdown, in real seconds.
    double rewardedSeconds = 5.0;
    /// Seconds after a failed or unfilled rewarded load before the next try.
    double retrySeconds = 5.0;
    /// With no presenter attached (a headless run) an interstitial closes itself after this long.
    double headlessInterstitialSeconds = 1.0;
    std::uint32_t seed = 1;
};

/// A local ad network with the behaviour of a real mediation service and no outside traffic. Its logic
/// runs headless on real (unscaled) time, which keeps going while the game's time scale is 0:
/// - rewarded videos load by themselves after `Init` and after each show; the reward is granted only
///   when the countdown runs to its end; closing earlier gives no reward;
/// - an unfilled or offline load leaves the video unavailable at once and notifies later;
/// - notifications are raised in the frame update (from the main-thread queue), never inside a call.
/// A presenter draws the ads; without one a rewarded video closes itself when its countdown ends.
class TestAdNetwork : public IAdMediation {
public:
    /// Reads the clock `now` (seconds); by default the engine's unscaled time.
    TestAdNetwork(MainThreadQueuePtr queue, TestAdNetworkSettings settings, std::function<double()> now = {});
    ~TestAdNetwork() override;

    void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
    void ValidateIntegration() override;
    void SetNetworkTracking(bool on) override { trackNetwork = on; }
    void SetConsent(bool consent) override { hasConsent = consent; }
    void SetApplicationPaused(bool isPaused) override { paused = isPaused; }

    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;

    /// The close button of the full-screen ad: ends the ad showing (reward only if earned already).
    void CloseAd();
    /// Attaches the drawing side (nullptr detaches); it must outlive its attachment.
    void SetPresenter(IAdPresenter* drawer) { presenter = drawer; }
    /// Simulated connectivity; with network tracking on, availability follows it.
    void SetOnline(bool online);
    TestAdNetworkSettings& Settings() { return settings; }
    bool Consent() const { return hasConsent; }
    /// True while a full-screen ad shows.
    bool IsShowing() const { return showing != Showing::None; }
    /// Seconds left on the showing rewarded video's countdown.
    double RemainingSeconds() const;
    bool IsBannerVisible() const { return bannerVisible; }

    /// True when `key` has the form of an application key: 8 lower-case hexadecimal digits.
    static bool IsAppKey(const std::string& key);

private:
    enum class Load { Idle, Loading, Ready };
    enum class Showing { None, Rewarded, Interstitial };

    void Tick();
    void Notify(std::function<void()> raise);
    bool Fills();
    void StartRewardedLoad(double delay);
    void SetRewardedAvailable(bool value);
    void EndShow();

    MainThreadQueuePtr queue;
    TestAdNetworkSettings settings;
    std::function<double()> now;
    IAdPresenter* presenter = nullptr;
    std::mt19937 random;
    bool initialized = false;
    bool rewardedUnit = false;
    bool trackNetwork = false;
    bool hasConsent = false;
    bool paused = false;
    Load rewarded = Load::Idle;
    double rewardedAt = 0.0;
    bool rewardedAvailable = false;
    Load interstitial = Load::Idle;
    double interstitialAt = 0.0;
    Load banner = Load::Idle;
    double bannerAt = 0.0;
    BannerPosition bannerPosition = BannerPosition::Bottom;
    bool bannerVisible = false;
    Showing showing = Showing::None;
    std::string placement;
    double shownSeconds = 0.0;
    double lastTick = 0.0;
    bool rewardEarned = false;
    // Keeps the per-frame step alive; it reposts itself while this object lives.
    std::shared_ptr<std::function<void()>> tickLoop;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
