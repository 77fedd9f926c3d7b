#pragma once

#include <string>

namespace Integration {

/// The player and session facts every analytics event carries, as they are at the moment of the
/// event.
struct AnalyticsFacts {
    /// Catalogue name of the selected skin (its id when the catalogue does not know it); empty
    /// without a profile.
    std::string character;
    /// The coin wallet's amount; 0 without a profile.
    float coins = 0.0f;
    /// Whole seconds of the current session; 0 without statistics.
    float secsInGame = 0.0f;
    /// The statistics' session counter; 0 without statistics.
    int sessionId = 0;
};

/// Where the analytics funnel reads the player and session facts. They live in the profile, the
/// statistics and the catalogue, all above the analytics, so the game's wiring registers the
/// source with the service registry and the funnel fetches it by type.
class IAnalyticsFacts {
public:
    virtual ~IAnalyticsFacts() = default;
    /// The facts now; main thread only.
    virtual AnalyticsFacts Current() = 0;
};

}
