#pragma once

#include "platform/IAppInfo.h"
#include "platform/IKeyValueStore.h"
#include "platform/MainThreadQueue.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

struct AppInfoSettings {
    /// The program that opens addresses; it gets the address as its only argument (no shell).
    std::string openCommand = "xdg-open";
};

/// Application info on a Linux desktop: the build's version, the machine's model (firmware product
/// name, else the processor architecture) and system (os-release and kernel), an advertising
/// identifier that is a random per-install UUID kept in the store, reachability from the network
/// interfaces, and addresses opened with `xdg-open`.
class DesktopAppInfo : public IAppInfo {
public:
    static constexpr const char* ADVERTISING_ID_KEY = "advertising_id";

    /// `store` must outlive this object.
    DesktopAppInfo(IKeyValueStore& store, MainThreadQueuePtr queue, AppInfoSettings settings = {});

    std::string Version() const override;
    std::string DeviceModel() const override { return deviceModel; }
    std::string OperatingSystem() const override { return operatingSystem; }
    void RequestAdvertisingId(AdvertisingIdCallback done) override;
    /// Reachable when an interface other than loopback is up with an address (checked at most every
    /// two seconds); a desktop has no carrier data.
    NetworkReachability InternetReachability() const override;
    bool OpenUrl(const std::string& url) override;

    /// A new random (version 4) UUID in lower case.
    static std::string NewUuid();
    /// True for a UUID in the 8-4-4-4-12 hexadecimal form.
    static bool IsUuid(const std::string& text);

private:
    IKeyValueStore& store;
    MainThreadQueuePtr queue;
    AppInfoSettings settings;
    std::string deviceModel;
    std::string operatingSystem;
    mutable NetworkReachability reachability = NetworkReachability::NotReachable;
    mutable std::chrono::steady_clock::time_point reachabilityCheckedAt{};
    mutable bool reachabilityChecked = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
