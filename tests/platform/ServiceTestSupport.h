#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ServicePump.h"

#include <chrono>
#include <functional>
#include <thread>

namespace platform::test {

/// An engine with the service pump, stepped in real time so worker threads get to finish: each frame
/// sleeps a millisecond.
struct PumpedEngine {
    PumpedEngine() : pump(engine.AddSystem<ServicePump>()) { engine::Log::SetConsole(false); }
    ~PumpedEngine() { engine::Log::SetConsole(true); }

    /// Runs frames until `done` holds or `seconds` of real time pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
                return false;
            }
            engine.Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    const MainThreadQueuePtr& Queue() const { return pump.Queue(); }

    engine::Engine engine;
    ServicePump& pump;
};

}
