#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "platform/indicators/DirectionIndicator.h"
#include "platform/indicators/IndicatorType.h"

#include <vector>

namespace indicators {

// The direction-indicator package's registry: one per scene, or none. It keeps the indicators it made and,
// every late frame, places each one for the player camera (see placeIndicator) and measures its distance
// from the player. Without a camera nothing is placed and the indicators keep their last placement.
//
// Trace (kind "indicator", each target by its path when its indicator was made):
//   "<target> create"          CreateDirectionIndicator made an indicator
//   "<target> on <x> <y>"      the target came onto the screen at that pixel (whole pixels, from the
//                              bottom-left), or was placed there first
//   "<target> off <angle>"     it went off screen, was placed there first, or its arrow turned by 10 degrees
//                              or more since the last such row (whole degrees, counter-clockwise from right)
class IndicatorRegistry : public engine::Component {
public:
    IndicatorRegistry();

    // The enabled registry of the scene, or nullptr. When several are enabled, the first one enabled.
    // Valid inside the call.
    static IndicatorRegistry* instance();

    // The transform distances are measured from and the camera the screen is seen through. Either may be
    // empty; content sets both.
    engine::Ref<engine::Entity> player;
    engine::Ref<engine::Camera> playerCamera;
    float margin = 40.0f; // edge inset [Units: screen px] [Limit: >= 0]

    // A new indicator toward `target`, placed from the next late frame. Safe from any hook; the registry
    // owns it (hold it as a Ref).
    DirectionIndicator& CreateDirectionIndicator(engine::Entity& target, IndicatorType type);

    // The live indicators, oldest first (destroyed ones drop out at the next placement).
    std::vector<DirectionIndicator*> indicators() const;

    // What each late frame does: places every indicator and ends those whose target is gone.
    void placeIndicators();

    // "IndicatorRegistry": player, playerCamera, margin.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override { placeIndicators(); }

private:
    void place(DirectionIndicator& indicator, const engine::ScreenProjection& projection, float inset,
               glm::vec3 measuredFrom);

    std::vector<engine::Ref<DirectionIndicator>> indicators_;
};

} // namespace indicators
