#pragma once

#include "engine/render/ScreenProjection.h"

#include <glm/glm.hpp>

namespace indicators {

// Where an indicator sits on the screen for one target.
struct IndicatorPlacement {
    // In front of the camera and inside the screen less the margin: the indicator marks the target's own
    // pixel. Otherwise it is an arrow on the inset screen edge.
    bool onScreen = false;
    glm::vec2 position{0.0f}; // [Units: screen px, from the bottom-left corner]
    // Off screen: the arrow's direction, counter-clockwise from the screen's right. [Units: degrees]
    // [Limit: 0..360)
    float angle = 0;
    // From the registry's player (its camera when it has none) to the target. [Units: m]
    float distance = 0;
};

// Places a marker for a world point. Off screen, the arrow lies where the ray from the screen centre toward
// the point's projection (mirrored through the centre when the point is behind the camera, so the arrow
// shows the way to turn) meets the screen's edge inset by `margin` pixels. A point straight behind, or at
// the camera itself, points down. [Units: margin in screen px] [Limit: margin >= 0; clamped to half the
// screen]
IndicatorPlacement placeIndicator(const engine::ScreenProjection& projection, glm::vec3 world, float margin);

} // namespace indicators
