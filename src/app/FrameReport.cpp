/*
 * Collects frame times and start-up marks during a run and formats them as a text report. Times
 * are held in seconds and printed in milliseconds. Format reduces the frames to percentiles, then
 * sets the moment input was ready against the moment it was due.
 */
#include "app/FrameReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

// Reads the Linux process status file. Where it cannot be opened the loop does not run, and the
// result is nullopt, as it is when either figure is absent.
std::optional<FrameReport::Resident> FrameReport::ReadResident() {
    std::ifstream status("/proc/self/status");
    Resident resident;
    bool now = false;
    bool peak = false;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        long kib = 0;
        // Lines whose second field is no number are passed over.
        if (!(fields >> name >> kib)) {
            continue;
        }
        if (name == "VmRSS:") {
            resident.now = kib;
            now = true;
        } else if (name == "VmHWM:") {
            resident.peak = kib;
            peak = true;
        }
    }
    if (!now || !peak) {
        return std::nullopt;
    }
    return resident;
}

void FrameReport::SetConfigReady(double secondsSinceStart, double wait, bool timedOut) {
    configReady = secondsSinceStart;
    designedWait = wait;
    configTimedOut = timedOut;
}

void FrameReport::AddFrame(const Frame& frame) {
    frames.push_back(frame);
}

// Nearest-rank percentile: of 10 samples, q 0.5 gives the 5th smallest and q 0.95 rounds 9.5 up to
// the 10th. The samples come by value because nth_element reorders them.
double FrameReport::Percentile(std::vector<double> samples, double q) {
    if (samples.empty()) {
        return 0.0;
    }
    const double clamped = std::clamp(q, 0.0, 1.0);
    const auto rank = static_cast<std::size_t>(std::ceil(clamped * double(samples.size())));
    const std::size_t index = rank == 0 ? 0 : std::min(rank - 1, samples.size() - 1);
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(index), samples.end());
    return samples[index];
}

std::string FrameReport::Format() const {
    std::string out =
        fmt::format("frame report: {} frames (milliseconds: median / p95 / p99)\n", frames.size());
    // The member pointer picks which time of each frame is summarised, so one lambda serves every
    // row.
    auto line = [&](const char* name, double Frame::*part, bool playOnly = false) {
        std::vector<double> values;
        values.reserve(frames.size());
        for (const Frame& f : frames) {
            if (f.inPlay || !playOnly) {
                values.push_back(f.*part * 1000.0);
            }
        }
        out += fmt::format("  {:<13} {:7.2f} / {:7.2f} / {:7.2f}\n", name, Percentile(values, 0.5),
                           Percentile(values, 0.95), Percentile(values, 0.99));
    };
    line("frame", &Frame::total);
    line("game logic", &Frame::logic);
    line("drawing", &Frame::submit);
    line("presentation", &Frame::present);
    const auto playing = std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.inPlay; });
    // Printed only when some frames, but not all, were in play; otherwise it would be empty or
    // repeat the first row.
    if (playing > 0 && std::size_t(playing) < frames.size()) {
        line("frame in play", &Frame::total, true);
    }
    auto mark = [&](const char* name, const std::optional<double>& seconds) {
        if (seconds) {
            out += fmt::format("  {:<13} {:7.1f} ms after process start\n", name, *seconds * 1000.0);
        } else {
            out += fmt::format("  {:<13} not reached in this run\n", name);
        }
    };
    mark("first frame", firstFrame);
    if (!realTime) {
        out += fmt::format("  {:<13} not timed: the frames step a fixed time, and the canvas keeps it\n",
                           "config ready");
        mark("input ready", inputReady);
    } else if (!configReady) {
        mark("config ready", configReady);
        mark("input ready", inputReady);
    } else {
        // With the configuration ready at 2.0 s and a wait of 1.5 s, input is due at 3500 ms;
        // ready at 3.62 s, it shows an extra wait of +120.0 ms.
        const double due = *configReady + designedWait;
        out +=
            fmt::format("  {:<13} {:7.1f} ms after process start{}\n", "config ready", *configReady * 1000.0,
                        configTimedOut ? " (the wait for it ran out; its defaults hold)" : "");
        out +=
            fmt::format("  {:<13} {:7.1f} ms after process start (config ready + {:.1f} s of bar and fade)\n",
                        "input due", due * 1000.0, designedWait);
        mark("input ready", inputReady);
        if (inputReady) {
            out += fmt::format("  {:<13} {:+7.1f} ms (input ready less input due)\n", "extra wait",
                               (*inputReady - due) * 1000.0);
        }
    }
    if (!residentSamples.empty()) {
        std::vector<double> kib(residentSamples.begin(), residentSamples.end());
        // The peak is read now, while the median comes from samples gathered earlier; an
        // unreadable peak prints as 0.
        const std::optional<Resident> resident = ReadResident();
        out +=
            fmt::format("  {:<13} {:7.0f} KiB resident in play (median of {} samples), {} KiB at the peak\n",
                        "memory", Percentile(kib, 0.5), kib.size(), resident ? resident->peak : 0);
    }
    return out;
}

}
