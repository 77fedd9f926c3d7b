#pragma once

#include "engine/core/Engine.h"
#include "platform/MainThreadQueue.h"

namespace platform {

/// The engine system that delivers outside services' completions: at the start of every frame (with
/// input) it drains the shared `MainThreadQueue`, so callbacks run on the main thread in the frame.
class ServicePump : public engine::EngineSystem {
public:
    /// Drains `queue` (a new one when null).
    explicit ServicePump(MainThreadQueuePtr queue = nullptr);
    /// The queue services post to.
    const MainThreadQueuePtr& Queue() const { return queue; }
    void OnInput() override;

private:
    MainThreadQueuePtr queue;
};

}
