#pragma once

#include "platform/IGeolocationClient.h"
#include "platform/IHttpClient.h"
#include "platform/MainThreadQueue.h"

#include <memory>

namespace platform {

/// Deployment settings of the geolocation lookup.
struct GeolocationSettings {
    /// The service's host: "name" or "https://name" (http only on the loopback interface). Empty: no
    /// lookup, every request ends in an error.
    std::string host;
    double timeoutSeconds = 10.0;
};

/// The geolocation lookup over HTTP: a GET of `<host>/json/` whose JSON object must carry the strings
/// "country" and "countryCode" (non-empty); any other answer is an error naming what was wrong.
class HttpGeolocationClient : public IGeolocationClient {
public:
    /// `http` and `queue` must outlive the client.
    HttpGeolocationClient(IHttpClient& http, MainThreadQueuePtr queue, GeolocationSettings settings);
    void Lookup(Callback done) override;

    /// The lookup address for `host`, or "" (with `why` set) when it is not usable.
    static std::string LookupUrl(const std::string& host, std::string* why = nullptr);
    /// The result read from an answer body.
    static GeoResult Parse(const std::string& body);

private:
    IHttpClient& http;
    MainThreadQueuePtr queue;
    GeolocationSettings settings;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
