/*
 * Builds the table that lets generic code read and write the options by key without knowing the
 * class. Each entry wraps a getter and setter pair in two functions that convert to and from the
 * platform's variant value.
 */
#include "services/RemoteConfig.h"

#include <cstdint>

namespace Integration::RemoteConfig {
namespace {

using platform::RemoteConfigValue;

OptionProperty<RemoteConfig> FloatProperty(const char* name, float (RemoteConfig::*get)() const,
                                           void (RemoteConfig::*set)(float)) {
    return {name, [get](const RemoteConfig& c) { return RemoteConfigValue((c.*get)()); },
            [set](RemoteConfig& c, const RemoteConfigValue& v) {
                // A value held as another type is dropped: an int32 given to a float option leaves
                // the old number in place.
                if (const float* f = std::get_if<float>(&v)) {
                    (c.*set)(*f);
                }
            }};
}

OptionProperty<RemoteConfig> IntProperty(const char* name, int (RemoteConfig::*get)() const,
                                         void (RemoteConfig::*set)(int)) {
    // The cast fixes the variant's alternative as int32, the same one the setter below looks for.
    return {name, [get](const RemoteConfig& c) { return RemoteConfigValue(std::int32_t((c.*get)())); },
            [set](RemoteConfig& c, const RemoteConfigValue& v) {
                if (const std::int32_t* i = std::get_if<std::int32_t>(&v)) {
                    (c.*set)(*i);
                }
            }};
}

}

const std::vector<OptionProperty<RemoteConfig>>& RemoteConfig::Properties() {
    // Built on the first call and shared afterwards. The strings are the lookup keys, so renaming
    // a method must not change its string, and a new option needs its own row here.
    static const std::vector<OptionProperty<RemoteConfig>> properties{
        FloatProperty("MinTimeInterstitialForStart", &RemoteConfig::MinTimeInterstitialForStart,
                      &RemoteConfig::SetMinTimeInterstitialForStart),
        FloatProperty("MinTimeBetweenAds", &RemoteConfig::MinTimeBetweenAds,
                      &RemoteConfig::SetMinTimeBetweenAds),
        IntProperty("MinGameBetweenAds", &RemoteConfig::MinGameBetweenAds,
                    &RemoteConfig::SetMinGameBetweenAds),
        IntProperty("MinLevelForBanner", &RemoteConfig::MinLevelForBanner,
                    &RemoteConfig::SetMinLevelForBanner),
        IntProperty("MinLevelsForInterstitial", &RemoteConfig::MinLevelsForInterstitial,
                    &RemoteConfig::SetMinLevelsForInterstitial),
        IntProperty("LevelsBetweenPrize", &RemoteConfig::LevelsBetweenPrize,
                    &RemoteConfig::SetLevelsBetweenPrize),
    };
    return properties;
}

}
