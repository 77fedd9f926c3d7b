#pragma once

#include "engine/core/Event.h"

namespace Ads {

/// Whether a rewarded video can be shown now, for buttons that grey out while none can. The
/// advertising manager registers itself as `Current` while it exists; without one no video is
/// available. Main thread only.
class IRewardedAvailability {
public:
    virtual ~IRewardedAvailability() = default;

    /// Raised with the new availability whenever it changes.
    engine::Event<bool> OnRewardedAvailable;

    /// True when a rewarded video can be shown now.
    virtual bool IsRewardedVideoAvailable() const = 0;

    /// The registered source, or nullptr.
    static IRewardedAvailability* Current() { return current; }
    /// Registers `source` (nullptr to clear).
    static void SetCurrent(IRewardedAvailability* source) { current = source; }

private:
    static inline IRewardedAvailability* current = nullptr;
};

}
