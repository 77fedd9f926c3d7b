#pragma once

#include "platform/IHttpClient.h"
#include "platform/MainThreadQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

/// `IHttpClient` on libcurl: a small pool of worker threads runs the transfers (see `CurlTransfer`
/// for the safety settings); completions are posted to the main-thread queue. Destroying the client
/// cancels running transfers, drops queued ones and joins the workers (quickly: transfers poll the
/// cancel flag).
class CurlHttpClient : public IHttpClient {
public:
    /// `workers` threads (at least 1) post completions to `queue`.
    explicit CurlHttpClient(MainThreadQueuePtr queue, int workers = 2);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, Callback done) override;

private:
    struct Job {
        HttpRequest request;
        Callback done;
    };
    void WorkerLoop();

    MainThreadQueuePtr queue;
    // Checked by posted completions: a callback whose client is gone is dropped.
    std::shared_ptr<std::atomic<bool>> alive;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<std::thread> threads;
};

}
