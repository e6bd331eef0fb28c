/*
 * Turns a text bound in scene content into an analytics design event: the text gets the shared
 * suffix and goes straight to the static SDK wrapper, with no state kept.
 */
#include "game/services/AnalyticsEventCall.h"

#include "engine/core/Registry.h"
#include "game/services/AnalyticsEvents.h"
#include "platform/analytics/Analytics.h"

void AnalyticsEventCall::SendDesignEvents(const std::string& DEvent) {
    analytics::Analytics::designEvent(AnalyticsEvents::eventTriggered(DEvent));
}

void AnalyticsEventCall::registerType() {
    engine::Registry::add<AnalyticsEventCall>("AnalyticsEventCall")
        .operation("SendDesignEvents", &AnalyticsEventCall::SendDesignEvents);
}
