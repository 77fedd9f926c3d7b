#pragma once

#include "platform/IGeolocationClient.h"
#include "platform/MainThreadQueue.h"

#include <memory>

namespace platform {

/// The test fake of the geolocation lookup: answers the scripted result after the scripted number of
/// frames and counts the lookups.
class ScriptedGeolocationClient : public IGeolocationClient {
public:
    ScriptedGeolocationClient(MainThreadQueuePtr queue, GeoResult answer, int frames = 0);
    void Lookup(Callback done) override;

    void SetAnswer(GeoResult result, int frames = 0);
    int Lookups() const { return lookups; }

private:
    MainThreadQueuePtr queue;
    GeoResult answer;
    int frames;
    int lookups = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
