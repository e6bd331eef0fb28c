#pragma once

#include "engine/core/Component.h"

#include <string>

// Reports a scripted moment of a scene: level designers bind SendDesignEvents to scene events with a text
// of their own. Needs no AnalyticsManager in the scene. Safe from inside any callback.
class AnalyticsEventCall : public engine::Component {
public:
    // Sends the design event `DEvent` + EventTriggered ("Door - Event Triggered").
    void SendDesignEvents(const std::string& DEvent);

    // "AnalyticsEventCall"; content may bind SendDesignEvents (string).
    static void registerType();
};
