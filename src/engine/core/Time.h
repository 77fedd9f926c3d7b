#pragma once

#include <cstdint>

namespace engine {

/// Frame and physics timing of the running engine. Read anywhere on the main thread; written only by
/// the main loop (and `SetTimeScale`, `SetTargetFrameRate`, `SetFixedDeltaTime`).
class Time {
public:
    /// Scaled seconds of the current frame (unscaled delta × time scale).
    static float DeltaTime() { return inFixedStep ? fixedDeltaTime : deltaTime; }
    /// Real seconds of the current frame, unaffected by the time scale.
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    /// Seconds of one physics step (1/50 by default).
    static float FixedDeltaTime() { return fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    /// Scaled seconds since the engine started.
    static double TimeSinceStart() { return time; }
    /// Real seconds since the engine started.
    static double UnscaledTime() { return unscaledTime; }
    /// Multiplier of game time; 0 stops physics, game-time tweens, routines and delays.
    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float scale);
    /// Frames begun since start (the first frame is 1).
    static std::uint64_t FrameCount() { return frameCount; }
    /// Frames per second the loop aims for (60 by default; the window layer honours it).
    static int TargetFrameRate() { return targetFrameRate; }
    static void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    /// Most physics steps one frame may take; the rest of the backlog is dropped.
    static int MaxStepsPerFrame() { return maxStepsPerFrame; }
    static void SetMaxStepsPerFrame(int steps) { maxStepsPerFrame = steps < 1 ? 1 : steps; }
    /// True while physics steps run (DeltaTime then answers the fixed step).
    static bool InFixedStep() { return inFixedStep; }

    /// Puts every value back to its start state (a new engine does this).
    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 1.0f / 50.0f;
    static inline double time = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double fixedAccumulator = 0.0;
    static inline float timeScale = 1.0f;
    static inline std::uint64_t frameCount = 0;
    static inline int targetFrameRate = 60;
    static inline int maxStepsPerFrame = 8;
    static inline bool inFixedStep = false;
};

}
