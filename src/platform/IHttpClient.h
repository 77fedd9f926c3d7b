#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// One HTTP request. Only `http` and `https` addresses are accepted.
struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    /// Sent with a POST.
    std::string body;
    /// Content type of a POST body.
    std::string contentType = "application/json";
    /// Extra header lines ("Name: value").
    std::vector<std::string> headers;
    /// Whole-transfer limit in seconds, connection included.
    double timeoutSeconds = 10.0;
    /// Longest answer accepted, in bytes; a longer one is an error.
    std::size_t maxResponseBytes = 1 << 20;
};

/// The outcome of a request: `ok` with the body for a 2xx answer, otherwise an error text naming the
/// address and what went wrong (a 4xx/5xx answer is an error too; `status` then holds it).
struct HttpResponse {
    bool ok = false;
    /// HTTP status, 0 when no answer arrived.
    long status = 0;
    std::string body;
    std::string error;
};

/// Asynchronous HTTP(S). Requests run off the main thread; every callback runs on the main thread (in
/// the frame, through the `MainThreadQueue` the client was given), exactly once, unless the client is
/// destroyed first, in which case pending callbacks are dropped. `Send` may be called from any thread.
class IHttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~IHttpClient() = default;

    /// Runs `request`; `done` gets its outcome on the main thread.
    virtual void Send(HttpRequest request, Callback done) = 0;

    /// A GET of `url` with the default limits of `HttpRequest`.
    void Get(const std::string& url, Callback done) {
        HttpRequest r;
        r.url = url;
        Send(std::move(r), std::move(done));
    }
    /// A POST of `body` (JSON) to `url` with the default limits of `HttpRequest`.
    void Post(const std::string& url, std::string body, Callback done) {
        HttpRequest r;
        r.method = HttpRequest::Method::Post;
        r.url = url;
        r.body = std::move(body);
        Send(std::move(r), std::move(done));
    }
};

}
