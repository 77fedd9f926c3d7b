/*
 * Looks up a scripted answer by exact address and posts it to the main-thread queue. `mutex`
 * guards the script and the request log.
 */
#include "platform/ScriptedHttpClient.h"

namespace platform {

ScriptedHttpClient::ScriptedHttpClient(MainThreadQueuePtr mainQueue) : queue(std::move(mainQueue)) {}

void ScriptedHttpClient::SetResponse(const std::string& url, HttpResponse response, int frames) {
    std::lock_guard lock(mutex);
    responses[url] = {std::move(response), frames};
}

std::vector<HttpRequest> ScriptedHttpClient::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

void ScriptedHttpClient::Send(HttpRequest request, Callback done) {
    Scripted answer;
    {
        // The lock covers only the lookup and the record; it is released before posting, and
        // `answer` is a copy that needs no guarding.
        std::lock_guard lock(mutex);
        auto it = responses.find(request.url);
        if (it != responses.end()) {
            answer = it->second;
        } else {
            answer.response.error = "HTTP request to " + request.url + " failed: no scripted answer";
        }
        // Moved last, because the lines above still read `request.url`.
        requests.push_back(std::move(request));
    }
    std::weak_ptr<bool> token = alive;
    queue->PostLater(
        [token, r = std::move(answer.response), done = std::move(done)] {
            if (!token.expired() && done) {
                done(r);
            }
        },
        answer.frames);
}

}
