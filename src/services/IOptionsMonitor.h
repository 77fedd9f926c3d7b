#pragma once

#include "engine/core/Event.h"

namespace Integration::RemoteConfig::OptionsMonitor {

/// Argument of an options update (carries nothing).
struct OptionsUpdateArgs {};

/// Source of an options record that may be refreshed; `OnUpdated` is raised after each refresh with
/// the monitor as sender.
template <typename T>
class IOptionsMonitor {
public:
    virtual ~IOptionsMonitor() = default;
    /// The current options; the same object for the monitor's whole life, updated in place.
    virtual const T& CurrentValue() const = 0;
    engine::Event<IOptionsMonitor<T>&, const OptionsUpdateArgs&> OnUpdated;
};

}
