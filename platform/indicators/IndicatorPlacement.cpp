#include "platform/indicators/IndicatorPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace indicators {

IndicatorPlacement placeIndicator(const engine::ScreenProjection& projection, glm::vec3 world, float margin) {
    const engine::ScreenProjection::Point point = projection.toScreen(world);
    const glm::vec2 centre = projection.centre();
    const glm::vec2 half = glm::max(centre - margin, glm::vec2(0.0f));
    IndicatorPlacement out;
    const glm::vec2 fromCentre = point.position - centre;
    if (point.inFront && std::abs(fromCentre.x) <= half.x && std::abs(fromCentre.y) <= half.y) {
        out.onScreen = true;
        out.position = point.position;
        return out;
    }
    // The centre-to-projection direction, mirrored behind the camera, is the point's view x and y at any
    // depth: taken from those, it stays finite for a point on the camera's plane.
    glm::vec2 direction(point.view.x, point.view.y);
    if (direction == glm::vec2(0.0f))
        direction = glm::vec2(0.0f, -1.0f);
    constexpr float none = std::numeric_limits<float>::infinity();
    const float alongX = direction.x != 0 ? half.x / std::abs(direction.x) : none;
    const float alongY = direction.y != 0 ? half.y / std::abs(direction.y) : none;
    out.position = centre + direction * std::min(alongX, alongY);
    float angle = glm::degrees(std::atan2(direction.y, direction.x));
    if (angle < 0)
        angle += 360.0f;
    out.angle = angle >= 360.0f ? 0.0f : angle;
    return out;
}

} // namespace indicators
