#pragma once

#include "engine/physics/ScreenRay.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Where a world point lands on the screen of one camera view: the inverse of screenPointToRay. Made once
// for a pose, it maps any number of points at the cost of a rotation and a divide each.
// Screen points are in pixels of the view's screen (origin bottom-left, y up). [Units: metres, pixels]
class ScreenProjection {
public:
    struct Point {
        // The point's pixel. Behind the camera it is the pixel of the point mirrored through the camera's
        // position (the ray through it, reversed, meets the point); on the camera's plane (depth 0) it is
        // the screen centre.
        glm::vec2 position{0.0f};
        float depth = 0;      // distance along the view axis; negative behind the camera [Units: m]
        bool inFront = false; // depth > 0
        glm::vec3 view{0.0f}; // the point in the camera's axes, as toView gives it [Units: m]
    };

    explicit ScreenProjection(const CameraView& view);

    // The point in the camera's own axes: x to the screen's right, y up, z along the view. [Units: m]
    glm::vec3 toView(glm::vec3 world) const { return toLocal_ * (world - position_); }
    Point toScreen(glm::vec3 world) const;

    glm::vec2 screenSize() const { return screenSize_; }
    glm::vec2 centre() const { return screenSize_ * 0.5f; }

private:
    glm::vec3 position_;
    glm::quat toLocal_;
    glm::vec2 screenSize_;
    float pixelsPerUnit_; // screen pixels per unit of view x/z and y/z
};

} // namespace engine
