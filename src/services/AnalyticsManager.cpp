/*
 * Turns a game event into one parameter list and hands it to whichever analytics services the
 * platform offers. Awake resets the shared static facts, reads device and launch data, then starts
 * the country lookup, the advertising identifier request and the services; late answers fill the
 * same static facts. LogEvent refreshes the per-event facts, appends the standard ones to the
 * caller's and sends two forms: a map with unique keys and the full typed list. Events for a
 * social service that is not initialised yet wait in two parallel queues.
 */
#include "services/AnalyticsManager.h"

#include "common/ServiceLocator.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/IAppInfo.h"
#include "platform/IAttributionService.h"
#include "platform/ICloudAnalytics.h"
#include "platform/IEngineAnalytics.h"
#include "platform/IGeolocationClient.h"
#include "platform/IKeyValueStore.h"
#include "platform/IMetricsService.h"
#include "platform/ISocialAppEvents.h"
#include "platform/PlatformServices.h"
#include "platform/StoredCounter.h"
#include "services/AnalyticsKeys.h"
#include "services/IAnalyticsFacts.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Managers {

using Integration::CustomParameter;

namespace {

// Owned and written by the level manager at every change; read here for the level number.
constexpr const char* LAST_COMPLETED_LEVEL = "LastCompletedLevel";

// Works byte by byte, so "US" becomes "us". The unsigned char parameter matters because
// std::tolower is undefined for negative char values other than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives an empty text when no settings exist, which StartServices treats like a key that was not
// configured.
std::string SettingText(const char* key) {
    engine::Settings* settings = engine::Settings::Current();
    return settings ? settings->String(key) : std::string();
}

}

AnalyticsManager::~AnalyticsManager() {
    // The comparison keeps a newer manager registered when an older one is destroyed after it.
    // OnDestroy makes the same check, so running both is harmless.
    if (instance == this) {
        instance = nullptr;
    }
}

void AnalyticsManager::Awake() {
    instance = this;
    // Both queues are emptied together because LogEvent pairs a message with its parameters by
    // index.
    tmpMessages.clear();
    tmpFbParametrs.clear();
    // A manager stands for one launch: what an earlier one learned does not carry over.
    idfa = NOT_AVAILABLE_YET;
    country = NOT_AVAILABLE_YET;
    countryCode = NOT_AVAILABLE_YET;

    platform::PlatformServices& services = platform::PlatformServices::Current();
    if (services.appInfo) {
        deviceModel = services.appInfo->DeviceModel();
        osVersion = services.appInfo->OperatingSystem();
        appVersion = services.appInfo->Version();
    } else {
        engine::Log::Error("No application info for analytics; device and version are sent empty");
        // These fields are static and would otherwise keep the values an earlier manager read.
        deviceModel.clear();
        osVersion.clear();
        appVersion.clear();
    }
    const engine::Clock::TimePoint now = engine::Clock::Now();
    openDay = engine::Clock::LocalDate(now).value_or(OPEN_DAY_UNKNOWN);
    openTimestap = engine::Clock::UnixMilliseconds();

    // The requests come after the resets above; an answer delivered during the call itself would
    // otherwise be overwritten by the placeholder.
    StartCountryLookup();

    if (services.appInfo) {
        // The callback needs no pointer to the manager, since idfa is static. The token alone
        // stops an answer to an earlier manager from changing the value.
        std::weak_ptr<bool> token = alive;
        services.appInfo->RequestAdvertisingId([token](const platform::AdvertisingIdResult& answer) {
            if (token.expired()) {
                return;
            }
            // An empty answer would read as a real identifier downstream; the placeholder stays.
            if (answer.id.empty()) {
                engine::Log::Info("No advertising identifier: {}",
                                  answer.error.empty() ? "empty answer" : answer.error);
                return;
            }
            idfa = answer.id;
        });
    }
    StartServices();
}

void AnalyticsManager::OnDestroy() {
    // This manager holds the only owning pointer, so the reset expires the tokens in pending
    // callbacks at once, even while the object itself still exists.
    alive.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

void AnalyticsManager::StartServices() {
    platform::PlatformServices& services = platform::PlatformServices::Current();
    if (platform::ISocialAppEvents* social = services.socialAppEvents) {
        if (social->IsInitialized()) {
            social->ActivateApp();
        } else {
            // Activation has to wait for initialisation, so it moves into the completion callback.
            // The service is captured as a raw pointer and must still exist when that callback
            // runs.
            std::weak_ptr<bool> token = alive;
            social->Initialize([token, social] {
                if (!token.expired()) {
                    social->ActivateApp();
                }
            });
        }
    }
    if (platform::IAttributionService* attribution = services.attribution) {
        const std::string developerKey = SettingText(engine::Settings::ANALYTICS_ATTRIBUTION_DEV_KEY);
        if (developerKey.empty()) {
            engine::Log::Info("Install attribution is not configured (no developer key); it stays off");
        } else {
            // The developer key and app id are set before Init starts the service.
            attribution->SetDeveloperKey(developerKey);
            attribution->SetAppId(SettingText(engine::Settings::APP_STORE_ID));
            attribution->Init(developerKey, GetGameObject().Name());
        }
    }
    if (platform::IMetricsService* metrics = services.metrics) {
        const std::string apiKey = SettingText(engine::Settings::ANALYTICS_METRICS_API_KEY);
        if (apiKey.empty()) {
            engine::Log::Info("Metrics are not configured (no API key); they stay off");
        } else {
            metrics->Activate(apiKey);
        }
    }
}

void AnalyticsManager::StartCountryLookup() {
    platform::IGeolocationClient* geolocation = platform::PlatformServices::Current().geolocation;
    if (!geolocation) {
        engine::Log::Info("No country lookup configured; the country stays {}", NOT_AVAILABLE_YET);
        return;
    }
    std::weak_ptr<bool> token = alive;
    geolocation->Lookup([this, token](const platform::GeoResult& result) {
        if (!token.expired()) {
            OnCountryAnswer(result);
        }
    });
}

void AnalyticsManager::OnCountryAnswer(const platform::GeoResult& result) {
    if (!result.ok) {
        engine::Log::Error("Country lookup failed: {}", result.error);
        return;
    }
    // Country and code are accepted as a pair: if either is empty, both keep their earlier values
    // and no event is raised.
    if (result.country.empty() || result.countryCode.empty()) {
        engine::Log::Error("Country lookup answered without {}; the country stays unknown",
                           result.country.empty() ? "\"country\"" : "\"countryCode\"");
        return;
    }
    // Both fields are stored before the event is raised, so a listener that calls CountryCode sees
    // the value it was handed.
    country = Lower(result.country);
    countryCode = Lower(result.countryCode);
    OnGetCountryCode.Raise(countryCode);
}

// Reads afresh the facts that can change between events; device and launch facts stay as Awake
// left them.
void AnalyticsManager::RefreshEventFacts() {
    eventTimestap = engine::Clock::UnixMilliseconds();
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    // The level reported is the one after the last completed: a stored 4 gives 5, and a missing
    // store or entry gives 1.
    levelNumber =
        platform::StoredCounter::SaturatingAdd(store ? store->GetInt(LAST_COMPLETED_LEVEL, 0) : 0, 1);
    ServiceLocator* locator = ServiceLocator::Instance();
    Integration::IAnalyticsFacts* source = locator ? locator->Find<Integration::IAnalyticsFacts>() : nullptr;
    // Without a registered source the default facts are sent: empty character and zero coins,
    // seconds and session.
    const Integration::AnalyticsFacts facts = source ? source->Current() : Integration::AnalyticsFacts{};
    character = facts.character;
    coins = facts.coins;
    secsInGame = facts.secsInGame;
    sessionId = facts.sessionId;
}

void AnalyticsManager::AppendStandardParameters(std::vector<CustomParameter>& list, bool isCustomSecInGame) {
    using Keys = Integration::AnalyticsKeys::KeyNames;
    // Must run first, because the lines below copy the static fields it fills.
    RefreshEventFacts();
    list.emplace_back(Keys::APP_VERSION, appVersion);
    list.emplace_back(Keys::DEVICE_MODEL, deviceModel);
    list.emplace_back(Keys::DEVICE_OS, osVersion);
    list.emplace_back(Keys::DEVICE_IDFA, idfa);
    list.emplace_back(Keys::COUNTRY, country);
    list.emplace_back(Keys::OPEN_DAY, openDay);
    // Numeric parameters are kept as doubles; a millisecond timestamp stays exact up to 2^53.
    list.emplace_back(Keys::OPEN_TIMESTAP, openTimestap);
    list.emplace_back(Keys::EVENT_TIMESTAP, eventTimestap);
    list.emplace_back(Keys::LEVEL_NUMBER, levelNumber);
    list.emplace_back(Keys::CHARACTER, character);
    list.emplace_back(Keys::SESSION_ID, sessionId);
    list.emplace_back(Keys::COINS, coins);
    if (!isCustomSecInGame) {
        list.emplace_back(Keys::SECS_IN_GAME, secsInGame);
    }
}

platform::AnalyticsParameters AnalyticsManager::TypedParameters(const std::vector<CustomParameter>& list) {
    platform::AnalyticsParameters typed;
    typed.reserve(list.size());
    for (const CustomParameter& parameter : list) {
        typed.push_back({parameter.key, parameter.Value()});
    }
    return typed;
}

// Since LogEvent puts the caller's parameters before the standard ones, a caller that passes a
// standard key overrides it here, while TypedParameters keeps both entries.
platform::AnalyticsParameters AnalyticsManager::MapParameters(const std::vector<CustomParameter>& list) {
    platform::AnalyticsParameters map;
    std::set<std::string> seen;
    for (const CustomParameter& parameter : list) {
        // insert reports true in second only for a key not seen before, so later duplicates are
        // skipped and the order of first appearance is kept.
        if (seen.insert(parameter.key).second) {
            map.push_back({parameter.key, parameter.Value()});
        }
    }
    return map;
}

void AnalyticsManager::LogEvent(const std::string& message, std::vector<CustomParameter> paramenters,
                                bool isCustomSecInGame) {
    // The method is static and its launch facts are filled by Awake, so without a manager there is
    // nothing valid to append.
    if (!instance) {
        engine::Log::Error("Analytics event \"{}\" dropped: no analytics manager", message);
        return;
    }
    // The list was taken by value, so appending here leaves the caller's own vector unchanged.
    AppendStandardParameters(paramenters, isCustomSecInGame);
    const platform::AnalyticsParameters map = MapParameters(paramenters);
    platform::PlatformServices& services = platform::PlatformServices::Current();
    if (platform::ISocialAppEvents* social = services.socialAppEvents) {
        if (social->IsInitialized()) {
            social->LogAppEvent(message, map);
            // The backlog goes out with the first event logged after the social service is
            // initialised; nothing else flushes it. Queued entries keep the parameters, event
            // timestamp included, they had when they were logged.
            for (std::size_t i = 0; i < tmpMessages.size(); ++i) {
                social->LogAppEvent(tmpMessages[i], tmpFbParametrs[i]);
            }
            tmpMessages.clear();
            tmpFbParametrs.clear();
        } else {
            // Both vectors must grow together, as entry i of one belongs to entry i of the other.
            // Only the social service uses this queue; the services below get the event right
            // away.
            tmpMessages.push_back(message);
            tmpFbParametrs.push_back(map);
        }
    }
    if (services.metrics) {
        services.metrics->ReportEvent(message, map);
    }
    if (services.engineAnalytics) {
        services.engineAnalytics->CustomEvent(message, map);
    }
    if (services.cloudAnalytics) {
        services.cloudAnalytics->LogEvent(message, TypedParameters(paramenters));
    }
}

}
