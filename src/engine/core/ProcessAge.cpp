#include "engine/core/ProcessAge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

std::atomic<Steady::rep> mainStart{Steady::now().time_since_epoch().count()};
// Seconds between the kernel starting this process and `main`: dynamic loading and static
// initialisation happen there, and a start-up figure that skipped them would flatter the program.
std::atomic<double> beforeMain{0.0};

std::optional<double> AgeFromKernel() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The command name may hold spaces and parentheses, so fields are counted after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 22 (starttime) is the 20th after the command name.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) {
        return std::nullopt;
    }
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return std::nullopt;
    }
    const double ticks = double(sysconf(_SC_CLK_TCK));
    if (ticks <= 0.0) {
        return std::nullopt;
    }
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(startTicks) / ticks;
}

}

void ProcessAge::MarkMainStart() {
    mainStart = Steady::now().time_since_epoch().count();
    beforeMain = std::max(0.0, AgeFromKernel().value_or(0.0));
}

double ProcessAge::Seconds() {
    const Steady::duration since = Steady::now().time_since_epoch() - Steady::duration(mainStart.load());
    return beforeMain.load() + std::chrono::duration<double>(since).count();
}

}
