#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A perspective camera as the screen sees it. The camera looks along its +Z, with +Y up and +X to the
// right of the screen.
struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFov = 60.0f;  // [Units: degrees] [Limit: (0, 180)]
    glm::vec2 screenSize{1.0f}; // [Units: pixels] [Limit: > 0 each]
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit
};

// The ray from the camera's position through a screen point. [Units: pixels, origin at the bottom-left
// corner, y up; points outside the screen give rays outside the view]
Ray screenPointToRay(const CameraView& camera, glm::vec2 screenPoint);

} // namespace engine
