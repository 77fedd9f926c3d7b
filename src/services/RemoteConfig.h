#pragma once

#include "platform/RemoteConfigValues.h"

#include <functional>
#include <string>
#include <vector>

namespace Integration::RemoteConfig {

/// Marks a record whose public properties are bound to remote-configuration keys by name.
struct RemoteOptionsAttribute {};

/// One bound property of an options record T: its key (the property's name), a read of its current
/// value in the type it has, and a write of a converted value.
template <typename T>
struct OptionProperty {
    std::string name;
    std::function<platform::RemoteConfigValue(const T&)> get;
    std::function<void(T&, const platform::RemoteConfigValue&)> set;
};

/// The game's remotely tunable rules with their built-in defaults. The remote key of each option is
/// exactly its property name. Read through `RemoteConfigManager::Instance()->CurrentConfig()`.
class RemoteConfig {
public:
    using Marker = RemoteOptionsAttribute;

    /// Game seconds after the interstitial pacing starts (or any ad shown) before the first interstitial.
    float MinTimeInterstitialForStart() const { return minTimeInterstitialForStart; }
    void SetMinTimeInterstitialForStart(float v) { minTimeInterstitialForStart = v; }
    /// Game seconds after the last ad shown or interstitial requested before the next interstitial.
    float MinTimeBetweenAds() const { return minTimeBetweenAds; }
    void SetMinTimeBetweenAds(float v) { minTimeBetweenAds = v; }
    /// Levels started between two interstitials.
    int MinGameBetweenAds() const { return minGameBetweenAds; }
    void SetMinGameBetweenAds(int v) { minGameBetweenAds = v; }
    /// Level (last completed + 1) from which the banner is requested.
    int MinLevelForBanner() const { return minLevelForBanner; }
    void SetMinLevelForBanner(int v) { minLevelForBanner = v; }
    /// Level (last completed + 1) from which interstitials are tried.
    int MinLevelsForInterstitial() const { return minLevelsForInterstitial; }
    void SetMinLevelsForInterstitial(int v) { minLevelsForInterstitial = v; }
    /// Levels to complete after a gift popup before the next; always reads 1, writes do nothing.
    int LevelsBetweenPrize() const { return 1; }
    void SetLevelsBetweenPrize(int) {}

    /// Every public property, in declaration order.
    static const std::vector<OptionProperty<RemoteConfig>>& Properties();

private:
    float minTimeInterstitialForStart = 30.0f;
    float minTimeBetweenAds = 40.0f;
    int minGameBetweenAds = 3;
    int minLevelForBanner = 4;
    int minLevelsForInterstitial = 4;
};

}
