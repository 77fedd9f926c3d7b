#pragma once

#include "services/IAnalyticsFacts.h"

namespace Managers {

/// The analytics facts of the game scene: the selected skin's catalogue name and the coin wallet
/// from the statistics manager's profile model, the session's seconds and id from the statistics
/// manager. Each fact is read at the moment of the event; a missing manager or model gives the
/// empty facts. Main thread only.
class AnalyticsFacts final : public Integration::IAnalyticsFacts {
public:
    /// See the class.
    Integration::AnalyticsFacts Current() override;
};

}
