/*
 * Turns a configured host into a lookup address, asks it once over HTTP and reads the country out
 * of the JSON answer. A host that is refused is reported through the main-thread queue, a usable
 * one through the HTTP client's callback. Both paths hold a weak reference to the shared alive
 * flag and stay silent once the client is gone.
 */
#include "platform/HttpGeolocationClient.h"

#include "engine/core/DataReader.h"
#include "platform/Url.h"

#include <nlohmann/json.hpp>

namespace platform {

HttpGeolocationClient::HttpGeolocationClient(IHttpClient& httpClient, MainThreadQueuePtr mainQueue,
                                             GeolocationSettings config)
    : http(httpClient), queue(std::move(mainQueue)), settings(std::move(config)) {}

std::string HttpGeolocationClient::LookupUrl(const std::string& host, std::string* why) {
    if (host.empty()) {
        if (why) {
            *why = "no geolocation host is set";
        }
        return {};
    }
    std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const auto url = Url::Parse(base);
    // The rest must be empty because the fixed path is appended straight to the base.
    if (!url || !(url->rest.empty()) || (url->scheme == "http" && !url->IsLoopback())) {
        if (why) {
            *why = "geolocation host '" + Url::Shown(host) + "' is not an https host";
        }
        return {};
    }
    return base + "/json/";
}

GeoResult HttpGeolocationClient::Parse(const std::string& body) {
    GeoResult result;
    std::string error;
    // A failed parse becomes a null value, so the object check below catches it too; the error
    // text tells the two cases apart.
    const nlohmann::json json =
        engine::DataReader::Parse(body, "geolocation answer", error).value_or(nlohmann::json());
    if (!json.is_object()) {
        result.error = error.empty() ? "geolocation answer is not a JSON object" : error;
        return result;
    }
    // Both fields are checked before either is copied, so a failed result never carries half an
    // answer.
    for (const char* field : {"country", "countryCode"}) {
        auto it = json.find(field);
        if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) {
            result.error = std::string("geolocation answer has no text \"") + field + "\"";
            return result;
        }
    }
    result.ok = true;
    result.country = json["country"].get<std::string>();
    result.countryCode = json["countryCode"].get<std::string>();
    return result;
}

void HttpGeolocationClient::Lookup(Callback done) {
    std::string why;
    const std::string url = LookupUrl(settings.host, &why);
    std::weak_ptr<bool> token = alive;
    if (url.empty()) {
        // Posted instead of called directly, so the callback does not run inside Lookup.
        queue->Post([token, done = std::move(done), why] {
            if (!token.expired() && done) {
                done(GeoResult{false, {}, {}, why});
            }
        });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = settings.timeoutSeconds;
    request.maxResponseBytes = 64 * 1024;
    http.Send(std::move(request), [token, done = std::move(done)](const HttpResponse& response) {
        if (token.expired() || !done) {
            return;
        }
        done(response.ok ? Parse(response.body) : GeoResult{false, {}, {}, response.error});
    });
}

}
