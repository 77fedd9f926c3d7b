#pragma once

namespace platform {

class IKeyValueStore;
class IRemoteConfigClient;
class IAppInfo;
class IAdMediation;
class IGeolocationClient;
class ISocialAppEvents;
class IMetricsService;
class IEngineAnalytics;
class ICloudAnalytics;
class IAttributionService;
class IHaptics;
class IAudio;
class ILocalNotifications;

/// The outside services the game reaches, set up once by the program at start (or by a test's
/// harness) and read by the game's own service classes. Non-owning: whoever sets a pointer keeps the
/// service alive until it clears it. Main thread only.
struct PlatformServices {
    IKeyValueStore* store = nullptr;
    IRemoteConfigClient* remoteConfig = nullptr;
    IAppInfo* appInfo = nullptr;
    /// Null: no country lookup.
    IGeolocationClient* geolocation = nullptr;
    /// The analytics services; a null one receives nothing.
    ISocialAppEvents* socialAppEvents = nullptr;
    IMetricsService* metrics = nullptr;
    IEngineAnalytics* engineAnalytics = nullptr;
    ICloudAnalytics* cloudAnalytics = nullptr;
    IAttributionService* attribution = nullptr;
    /// Null: no haptic feedback.
    IHaptics* haptics = nullptr;
    /// The ad-mediation service; null: no ads (and no rewarded videos).
    IAdMediation* adMediation = nullptr;
    /// Null: no reminders are scheduled.
    ILocalNotifications* localNotifications = nullptr;
    /// Null: no sound.
    IAudio* audio = nullptr;

    /// The process's services.
    static PlatformServices& Current() {
        static PlatformServices services;
        return services;
    }
};

}
