#pragma once

#include "engine/core/Event.h"

#include <memory>
#include <string>

namespace engine {

/// Progress of work that finishes later (a scene or resource load, a request). Completion is always
/// reported on the main thread; `Completed` is raised once, when `IsDone` turns true.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return done; }
    /// 0..1.
    float Progress() const { return progress; }
    void SetProgress(float p) { progress = p < 0 ? 0 : (p > 1 ? 1 : p); }
    /// Empty on success.
    const std::string& Error() const { return error; }
    /// Marks the operation finished and raises `Completed`; later calls do nothing.
    void Complete(std::string errorText = {}) {
        if (done) {
            return;
        }
        error = std::move(errorText);
        progress = 1.0f;
        done = true;
        Completed.Raise();
    }
    Event<> Completed;

private:
    bool done = false;
    float progress = 0.0f;
    std::string error;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}
