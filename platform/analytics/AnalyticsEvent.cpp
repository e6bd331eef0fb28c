/*
 * Builds the printed line with its time rounded: 12.3456 shows as 12.346.
 */
#include "platform/analytics/AnalyticsEvent.h"

#include <fmt/format.h>

namespace analytics {

std::string describe(const AnalyticsEvent& event) {
    return fmt::format("{} {:.3f} {} {}", event.sequence, event.time, event.type, event.fields);
}

} // namespace analytics
