#pragma once

#include <functional>
#include <string>

namespace platform {

/// The answer of a country lookup: `ok` with both fields as the service spelled them, or an error.
struct GeoResult {
    bool ok = false;
    std::string country;
    std::string countryCode;
    std::string error;
};

/// An IP-geolocation lookup of the player's country. The callback runs on the main thread in a later
/// frame, once. Main thread only.
class IGeolocationClient {
public:
    using Callback = std::function<void(const GeoResult&)>;
    virtual ~IGeolocationClient() = default;
    /// Looks up the country; `done` gets the result or an error.
    virtual void Lookup(Callback done) = 0;
};

}
