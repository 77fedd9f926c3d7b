#pragma once

#include <string>

namespace platform {

/// An install-attribution service: configured with a developer key and the application's store
/// identifier, then initialised naming the object that receives its callbacks. Main thread only.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    /// The service's developer key (a secret setting).
    virtual void SetDeveloperKey(const std::string& key) = 0;
    /// The application's store identifier.
    virtual void SetAppId(const std::string& appId) = 0;
    /// Starts the service. False (and an error logged, without the key) when the key is not 22 letters
    /// and digits.
    virtual bool Init(const std::string& developerKey, const std::string& callbackReceiver) = 0;
};

}
