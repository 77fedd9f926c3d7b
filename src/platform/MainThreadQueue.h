#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// Hands work from any thread to the main thread. Outside services post their completions here; the
/// main thread runs them in `Drain` (the `ServicePump` engine system does that at the start of every
/// frame). Shared by the services that post to it, so it outlives each of them.
class MainThreadQueue {
public:
    using Action = std::function<void()>;

    /// Runs `action` in the next `Drain`. Any thread.
    void Post(Action action) { PostLater(std::move(action), 0); }
    /// Runs `action` in the drain `frames` drains after the next one (0 = the next). Any thread.
    void PostLater(Action action, int frames);
    /// Runs every action that is due, in the order posted. Work posted while draining waits for the
    /// next drain, so an action that posts itself again runs once per frame. Main thread only.
    /// Returns the number of actions run.
    std::size_t Drain();
    /// Number of actions waiting.
    std::size_t Pending() const;

private:
    struct Item {
        Action action;
        int frames;
    };
    mutable std::mutex mutex;
    std::vector<Item> items;
};

using MainThreadQueuePtr = std::shared_ptr<MainThreadQueue>;

}
