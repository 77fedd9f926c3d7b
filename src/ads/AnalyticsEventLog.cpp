/*
 * Hands each event to the replacement sink when one is set, otherwise to the analytics manager,
 * never to both.
 */
#include "ads/AnalyticsEventLog.h"

#include "services/AnalyticsManager.h"

namespace Ui {

void AnalyticsEventLog::Log(const std::string& name,
                            std::vector<Integration::CustomParameter> parameters) const {
    if (sink) {
        sink(name, std::move(parameters));
    } else {
        Managers::AnalyticsManager::LogEvent(name, std::move(parameters), false);
    }
}

}
