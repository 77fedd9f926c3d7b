#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

/// What `--fps-report` prints at the end of a run: the frame times split into game logic (input,
/// physics, updates, routines, tweens), drawing submission (building and issuing the GL work) and
/// presentation (the swap, the wait for the driver and the frame limiter), plus the start-up marks.
/// All times are seconds of the steady clock; main thread only.
class FrameReport {
public:
    /// One frame's parts in seconds; `total` is the time from this frame's start to the next one's.
    struct Frame {
        double total = 0.0;
        double logic = 0.0;
        double submit = 0.0;
        double present = 0.0;
        /// True once the game took input (the loading canvas gone): a frame of play.
        bool inPlay = false;
    };

    /// Adds one frame.
    void AddFrame(const Frame& frame);
    /// Frames added so far.
    const std::vector<Frame>& Frames() const { return frames; }
    /// Seconds from process start to the end of the first drawn (or stepped) frame of the splash.
    void SetFirstFrame(double secondsSinceStart) { firstFrame = secondsSinceStart; }
    /// Seconds from process start to the moment the game takes input (the loading canvas is gone).
    void SetInputReady(double secondsSinceStart) { inputReady = secondsSinceStart; }
    /// Seconds from process start to the moment the remote configuration reported ready and the
    /// loading canvas's progress bar started, and the canvas's designed seconds from then until the
    /// game takes input (the bar and the fade); `timedOut` when the bar started because the wait for
    /// the configuration ran out instead.
    void SetConfigReady(double secondsSinceStart, double designedWait, bool timedOut);
    /// False for a run whose frames step a fixed time: its canvas keeps game time, not real time, so
    /// the moment the game should take input is not a moment after process start.
    void SetRealTime(bool value) { realTime = value; }
    /// Adds one reading of the process's resident memory in KiB, taken during play.
    void AddResidentSample(long kib) { residentSamples.push_back(kib); }

    /// Resident memory of this process in KiB now (`VmRSS`) and at its highest so far (`VmHWM`),
    /// from /proc; nothing where the system does not say.
    struct Resident {
        long now = 0;
        long peak = 0;
    };
    static std::optional<Resident> ReadResident();

    /// The value at fraction `q` (0..1) of `samples` by nearest rank (the median is q = 0.5, the
    /// 95th percentile q = 0.95); 0 for no samples.
    static double Percentile(std::vector<double> samples, double q);
    /// The report: one line per part with median, p95 and p99 in milliseconds, a line of the same
    /// for the frames of play alone when some frames came before it (start-up, loading), then the
    /// start-up marks (a mark not reached is said so): the first frame, the configuration's answer,
    /// the designed moment for input (the answer plus the canvas's designed seconds), the moment
    /// input was taken and how much later than designed that was (less than 0 when earlier); then the
    /// median of the resident-memory samples with the process's peak when there are samples.
    std::string Format() const;

private:
    std::vector<Frame> frames;
    std::optional<double> firstFrame;
    std::optional<double> inputReady;
    std::optional<double> configReady;
    double designedWait = 0.0;
    bool configTimedOut = false;
    bool realTime = true;
    std::vector<long> residentSamples;
};

}
