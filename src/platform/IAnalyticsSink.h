#pragma once

#include "platform/AnalyticsRecord.h"

namespace platform {

/// Where the desktop analytics services put what they receive (a file, an upload queue). `Write` is
/// cheap and never blocks on input or output: the work happens on the sink's own thread.
/// Main thread only.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    /// Takes `record`; the sink numbers it in arrival order.
    virtual void Write(AnalyticsRecord record) = 0;
    /// Asks the sink to push out what it holds soon (it does not wait).
    virtual void Flush() = 0;
};

}
