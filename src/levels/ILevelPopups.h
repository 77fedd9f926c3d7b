#pragma once

#include "levels/PopupType.h"

#include <functional>

/// Opens the popups of the step between two levels (the rate-us request, the key chest, the gift and
/// the skin offer). The level manager reaches the popups through this so it never depends on the
/// user interface above it; the popup manager implements it. Main thread only.
class ILevelPopups {
public:
    virtual ~ILevelPopups() = default;

    /// Opens popup `type` now. Returns true when it was opened: `hidedCallback` then runs exactly once,
    /// after the popup has closed. Returns false when it cannot be shown (no template for it): the
    /// callback is never run and the caller goes on by itself.
    virtual bool ShowPopup(PopupType type, std::function<void()> hidedCallback) = 0;
};
