#pragma once

namespace engine {

/// How long this process has run, start-up included: the kernel's start time of the process (it
/// counts in 10 ms steps) up to the moment `MarkMainStart` was called, plus the steady clock since.
/// For start-up figures (a report, a tool), never for game time. Call `MarkMainStart` once, first
/// thing in `main`; reading is safe from any thread after that.
class ProcessAge {
public:
    /// Notes the moment `main` began and how long the process had run by then.
    static void MarkMainStart();
    /// Seconds since the process started; the time since `MarkMainStart` alone where the system does
    /// not say when the process started.
    static double Seconds();
};

}
