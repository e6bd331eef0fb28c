#include "engine/render/ScreenProjection.h"

#include "engine/core/Assert.h"

#include <cmath>

namespace engine {

ScreenProjection::ScreenProjection(const CameraView& view)
    : position_(view.position), toLocal_(glm::inverse(view.rotation)), screenSize_(view.screenSize) {
    ENGINE_ASSERT(view.screenSize.x > 0 && view.screenSize.y > 0, "screen size must be positive");
    ENGINE_ASSERT(view.verticalFov > 0 && view.verticalFov < 180,
                  "vertical field of view must be in (0, 180)");
    // screenPointToRay spans tan(fov / 2) per half height, and as much per half width times the aspect:
    // both axes get the same pixels per unit.
    const float tanHalf = std::tan(glm::radians(view.verticalFov) * 0.5f);
    pixelsPerUnit_ = view.screenSize.y * 0.5f / tanHalf;
}

ScreenProjection::Point ScreenProjection::toScreen(glm::vec3 world) const {
    const glm::vec3 local = toView(world);
    Point out;
    out.view = local;
    out.depth = local.z;
    out.inFront = local.z > 0;
    out.position = centre();
    if (local.z != 0)
        out.position += glm::vec2(local.x, local.y) / local.z * pixelsPerUnit_;
    return out;
}

} // namespace engine
