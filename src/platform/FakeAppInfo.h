#pragma once

#include "platform/IAppInfo.h"
#include "platform/MainThreadQueue.h"
#include "platform/Url.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// The test fake of the application info: every answer is a public field, the advertising identifier
/// arrives after `advertisingIdFrames` frames, and opened addresses are recorded (with the same
/// http/https rule as the desktop).
class FakeAppInfo : public IAppInfo {
public:
    explicit FakeAppInfo(MainThreadQueuePtr mainQueue) : queue(std::move(mainQueue)) {}

    std::string Version() const override { return version; }
    std::string DeviceModel() const override { return deviceModel; }
    std::string OperatingSystem() const override { return operatingSystem; }
    void RequestAdvertisingId(AdvertisingIdCallback done) override {
        ++advertisingIdRequests;
        std::weak_ptr<bool> token = alive;
        queue->PostLater(
            [token, answer = advertisingId, done = std::move(done)] {
                if (!token.expired() && done) {
                    done(answer);
                }
            },
            advertisingIdFrames);
    }
    NetworkReachability InternetReachability() const override { return reachability; }
    bool OpenUrl(const std::string& url) override {
        if (!Url::Parse(url)) {
            return false;
        }
        opened.push_back(url);
        return true;
    }

    /// The answers, set by the test.
    std::string version = "0.1.0";
    std::string deviceModel = "Test Device";
    std::string operatingSystem = "Test OS 1.0";
    AdvertisingIdResult advertisingId{"00000000-0000-4000-8000-000000000000", true, {}};
    int advertisingIdFrames = 0;
    NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
    /// Addresses opened, in order.
    std::vector<std::string> opened;
    /// Number of advertising-identifier requests.
    int advertisingIdRequests = 0;

private:
    MainThreadQueuePtr queue;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
