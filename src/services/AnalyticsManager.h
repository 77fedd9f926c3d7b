#pragma once

#include "engine/core/Component.h"
#include "engine/core/StaticEvent.h"
#include "platform/AnalyticsRecord.h"
#include "services/CustomParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct GeoResult;
}

namespace Managers {

/// The single funnel of the game's analytics: `LogEvent` appends the standard parameters (device,
/// launch, player and session facts) to the caller's and sends the event to the social, metrics,
/// engine and cloud analytics services (a service missing from the platform gets nothing). When
/// created it starts the analytics services, the player's country lookup and the advertising
/// identifier request. A scene component; main thread only.
class AnalyticsManager : public engine::Component {
public:
    /// The text of the country and advertising identifier until they are known.
    static constexpr const char* NOT_AVAILABLE_YET = "notAvailableYet";
    /// The open day when the local date could not be formatted.
    static constexpr const char* OPEN_DAY_UNKNOWN = "problems with thais";

    /// Clears `Instance` when it is this manager.
    ~AnalyticsManager() override;

    /// The manager of the game scene, or nullptr; set when it is created, cleared when destroyed.
    static AnalyticsManager* Instance() { return instance; }
    /// The player's country code in lower case, or "notAvailableYet".
    const std::string& CountryCode() const { return countryCode; }
    /// Raised once with the lower-case country code when the country lookup answered.
    static inline engine::StaticEvent<AnalyticsManager, const std::string&> OnGetCountryCode;

    /// Sends event `message` with `paramenters` followed by the standard parameters;
    /// `isCustomSecInGame` true leaves out the standard "secs_in_game" (the caller gives its own).
    /// Without a manager the event is dropped with an error logged.
    static void LogEvent(const std::string& message, std::vector<Integration::CustomParameter> paramenters,
                         bool isCustomSecInGame);

    /// The two views the services receive: every parameter in order, typed (numbers and texts), and
    /// the map in which the first parameter of each key wins.
    static platform::AnalyticsParameters
    TypedParameters(const std::vector<Integration::CustomParameter>& list);
    static platform::AnalyticsParameters MapParameters(const std::vector<Integration::CustomParameter>& list);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void AppendStandardParameters(std::vector<Integration::CustomParameter>& list,
                                         bool isCustomSecInGame);
    static void RefreshEventFacts();
    void StartCountryLookup();
    void OnCountryAnswer(const platform::GeoResult& result);
    void StartServices();

    static inline AnalyticsManager* instance = nullptr;
    static inline std::string deviceModel;
    static inline std::string osVersion;
    static inline std::string appVersion;
    static inline std::string openDay;
    static inline std::int64_t openTimestap = 0;
    static inline std::int64_t eventTimestap = 0;
    static inline std::string idfa = NOT_AVAILABLE_YET;
    static inline std::string country = NOT_AVAILABLE_YET;
    static inline std::string countryCode = NOT_AVAILABLE_YET;
    static inline int levelNumber = 0;
    static inline std::string character;
    static inline int sessionId = 0;
    static inline float coins = 0.0f;
    static inline float secsInGame = 0.0f;
    static inline std::vector<std::string> tmpMessages;
    static inline std::vector<platform::AnalyticsParameters> tmpFbParametrs;

    // Answers that arrive after this manager is gone are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
