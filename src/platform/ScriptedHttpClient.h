#pragma once

#include "platform/IHttpClient.h"
#include "platform/MainThreadQueue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

/// The test fake of HTTP: answers each address with a scripted response after a scripted number of
/// frames (an unscripted address answers an error naming it) and records every request.
class ScriptedHttpClient : public IHttpClient {
public:
    explicit ScriptedHttpClient(MainThreadQueuePtr queue);

    void Send(HttpRequest request, Callback done) override;

    /// Answers requests for `url` (exact match) with `response`, `frames` drains after the next.
    void SetResponse(const std::string& url, HttpResponse response, int frames = 0);
    /// Every request so far, in order.
    std::vector<HttpRequest> Requests() const;

private:
    struct Scripted {
        HttpResponse response;
        int frames = 0;
    };
    MainThreadQueuePtr queue;
    mutable std::mutex mutex;
    std::map<std::string, Scripted> responses;
    std::vector<HttpRequest> requests;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
