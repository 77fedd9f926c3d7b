#pragma once

#include <functional>
#include <string>

namespace platform {

/// How the internet can be reached.
enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

/// The answer to an advertising-identifier request.
struct AdvertisingIdResult {
    std::string id;
    bool trackingEnabled = false;
    /// Empty on success.
    std::string error;
};

/// Facts about the application and the device, and the system's browser. Main thread only.
class IAppInfo {
public:
    using AdvertisingIdCallback = std::function<void(const AdvertisingIdResult&)>;
    virtual ~IAppInfo() = default;

    /// The application's version ("0.1.0").
    virtual std::string Version() const = 0;
    /// The device's model name.
    virtual std::string DeviceModel() const = 0;
    /// Name and version of the operating system.
    virtual std::string OperatingSystem() const = 0;
    /// Asks for the advertising identifier; `done` runs on the main thread in a later frame.
    virtual void RequestAdvertisingId(AdvertisingIdCallback done) = 0;
    /// How the internet can be reached now.
    virtual NetworkReachability InternetReachability() const = 0;
    /// Opens `url` in the system's browser. Only http and https addresses are accepted; false (with an
    /// error logged) for anything else or when no browser could be started.
    virtual bool OpenUrl(const std::string& url) = 0;
};

}
