/*
 * Runs HTTP requests on worker threads and hands each answer to the main-thread queue. `Send`
 * queues a job, a worker takes it and performs the transfer, and the posted completion calls back
 * only if the client still exists.
 */
#include "platform/CurlHttpClient.h"

#include "platform/CurlTransfer.h"

namespace platform {

CurlHttpClient::CurlHttpClient(MainThreadQueuePtr mainQueue, int workers)
    : queue(std::move(mainQueue)), alive(std::make_shared<std::atomic<bool>>(true)) {
    // libcurl is loaded by the first transfer (see CurlLibrary): a game with no remote address
    // configured never pays for it.
    const int count = workers < 1 ? 1 : workers;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([this] { WorkerLoop(); });
    }
}

CurlHttpClient::~CurlHttpClient() {
    // Cleared first, so completions already posted but not yet run are dropped.
    alive->store(false);
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so a worker about to sleep cannot miss the wake-up; joining happens
        // after the lock is released, since waking workers need it.
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    for (std::thread& t : threads) {
        t.join();
    }
}

void CurlHttpClient::Send(HttpRequest request, Callback done) {
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        jobs.push_back({std::move(request), std::move(done)});
    }
    wake.notify_one();
}

void CurlHttpClient::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the lock, so other workers and `Send` carry on meanwhile.
        HttpResponse response = CurlTransfer::Perform(job.request, &stopping);
        if (stopping) {
            return;
        }
        // The completion may outlive the client, so it holds a weak token and never `this`.
        std::weak_ptr<std::atomic<bool>> token = alive;
        queue->Post([token, done = std::move(job.done), r = std::move(response)] {
            auto flag = token.lock();
            if (flag && flag->load() && done) {
                done(r);
            }
        });
    }
}

}
