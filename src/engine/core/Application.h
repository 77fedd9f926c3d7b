#pragma once

#include "engine/core/StaticEvent.h"

namespace engine {

/// The application's place among the system's programs: the window layer reports when the game goes
/// to the background (paused) and comes back (resumed). Main thread only.
class Application {
public:
    /// Raised with true when the application is paused, with false when it is resumed.
    static inline StaticEvent<Application, bool> OnPause;

    /// Reports a pause (true) or resume (false) to the listeners of `OnPause`.
    static void SetPaused(bool paused) {
        isPaused = paused;
        OnPause.Raise(paused);
    }
    /// True between a reported pause and the next resume.
    static bool IsPaused() { return isPaused; }

private:
    static inline bool isPaused = false;
};

}
