/*
 * Builds a world-space ray by placing the screen point on a plane one unit ahead of the camera and
 * rotating it.
 */
#include "engine/physics/ScreenRay.h"

#include "engine/core/Assert.h"

#include <cmath>

namespace engine {

Ray screenPointToRay(const CameraView& camera, glm::vec2 screenPoint) {
    ENGINE_ASSERT(camera.screenSize.x > 0 && camera.screenSize.y > 0, "screen size must be positive");
    ENGINE_ASSERT(camera.verticalFov > 0 && camera.verticalFov < 180,
                  "vertical field of view must be in (0, 180)");
    float tanHalf = std::tan(glm::radians(camera.verticalFov) * 0.5f);
    float aspect = camera.screenSize.x / camera.screenSize.y;
    // Maps pixels to -1..1: x = 600 on a width of 800 gives 0.5.
    glm::vec2 ndc = screenPoint / camera.screenSize * 2.0f - 1.0f;
    glm::vec3 local{ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f};
    return Ray{camera.position, glm::normalize(camera.rotation * local)};
}

} // namespace engine
