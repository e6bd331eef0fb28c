#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

// The HUD's two status bars. Each update sets the bar's fill to current / full, kept within 0..1; a `full`
// of 0 or less, or a ratio that is not finite, gives an empty bar. A bar that is not set is skipped.
//
// Trace (kind "hud"): "<bar path> <fill>" when a bar's fill changes (shortest form: 0.5, 0, 1).
class HUDStatus : public engine::Component {
public:
    engine::Ref<engine::Image> HealthBarImage;
    engine::Ref<engine::Image> HungerBarImage;

    void UpdateHelath(float current, float full);
    void UpdateHunger(float current, float full);

    // "HUDStatus": the two bars as content fields.
    static void registerType();
};
