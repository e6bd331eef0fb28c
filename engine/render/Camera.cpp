/*
 * Keeps a list of enabled cameras and answers questions about what a camera sees. Enabling appends
 * to the list and disabling removes from it, so the active camera is read from the back. Rays and
 * visibility tests start from the entity's current pose, the field of view and the screen size, so
 * nothing is cached between calls. A box is tested by taking its corners into camera space and
 * comparing them with the six planes of the view.
 */
#include "engine/render/Camera.h"

#include "engine/core/Assert.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Enabled cameras, oldest enabling first: the last one is active.
std::vector<Ref<Camera>> enabledCameras;
const bool cameraRegistered = (Reset::add([] { enabledCameras.clear(); }), true);

struct Frustum {
    float tanX; // half-width over depth
    float tanY; // half-height over depth
    float nearPlane;
    float farPlane;
};

// The signed distances (positive inside) of a camera-local point to the six planes.
std::array<float, 6> planeDistances(const Frustum& f, glm::vec3 p) {
    // The four side values are not divided by the length of the plane normal, so only their sign
    // is used. With tanX 1, the point (3, 0, 2) gives 2 * 1 - 3 = -1 for the +X side: outside.
    return {p.z - f.nearPlane,  f.farPlane - p.z,   p.z * f.tanX - p.x,
            p.z * f.tanX + p.x, p.z * f.tanY - p.y, p.z * f.tanY + p.y};
}
} // namespace

Camera* Camera::active() {
    (void)cameraRegistered;
    // Only empty references at the back are dropped; one deeper in the list stays until it becomes
    // the last.
    while (!enabledCameras.empty() && !enabledCameras.back())
        enabledCameras.pop_back();
    return enabledCameras.empty() ? nullptr : enabledCameras.back().get();
}

void Camera::setFieldOfView(float degrees) {
    ENGINE_ASSERT(degrees > 0 && degrees < 180, "a camera's field of view is in (0, 180) degrees");
    fieldOfView_ = degrees;
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    ENGINE_ASSERT(nearPlane > 0 && farPlane > nearPlane, "clip planes need 0 < near < far");
    near_ = nearPlane;
    far_ = farPlane;
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.verticalFov = fieldOfView_;
    v.screenSize = glm::vec2(float(Screen::width()), float(Screen::height()));
    return v;
}

Ray Camera::screenPointToRay(glm::vec2 screenPoint) const {
    return engine::screenPointToRay(view(), screenPoint);
}

Ray Camera::centreRay() const {
    return Ray{transform().position(), transform().forward()};
}

bool Camera::isVisible(glm::vec3 world) const {
    // A box of no size: its eight corners coincide, so the corner test is exact for a point.
    return isVisible(Aabb{world, world});
}

bool Camera::isVisible(const Aabb& worldBox) const {
    const CameraView v = view();
    const glm::quat toLocal = glm::inverse(v.rotation);
    // Half the vertical angle gives the half-height at depth 1: 60 degrees gives tan 30 = 0.577,
    // and a 1920 by 1080 screen widens that to about 1.026 for tanX.
    const float tanY = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const Frustum f{tanY * v.screenSize.x / v.screenSize.y, tanY, near_, far_};
    std::array<std::array<float, 6>, 8> distances;
    // Each bit of i picks min or max on one axis: i = 5 (binary 101) is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? worldBox.max.x : worldBox.min.x,
                               (i & 2) ? worldBox.max.y : worldBox.min.y,
                               (i & 4) ? worldBox.max.z : worldBox.min.z};
        distances[std::size_t(i)] = planeDistances(f, toLocal * (corner - v.position));
    }
    // Outside when every corner lies outside one plane; a box across a corner of the view may pass.
    for (std::size_t plane = 0; plane < 6; ++plane)
        if (std::all_of(distances.begin(), distances.end(), [plane](const auto& d) { return d[plane] < 0; }))
            return false;
    return true;
}

void Camera::onEnable() {
    (void)cameraRegistered;
    enabledCameras.emplace_back(this);
}

void Camera::onDisable() {
    // Erasing keeps the order of the others, so disabling the active camera makes the one enabled
    // before it active again.
    for (std::size_t i = enabledCameras.size(); i-- > 0;)
        if (enabledCameras[i].get() == this) {
            enabledCameras.erase(enabledCameras.begin() + std::ptrdiff_t(i));
            break;
        }
}

void Camera::registerType() {
    Registry::add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView_)
        .field("nearClipPlane", &Camera::near_)
        .field("farClipPlane", &Camera::far_)
        .check([](const Camera& c, std::vector<ContentCheck>& faults) {
            // Written as a negated range so that a NaN, which fails every comparison, is reported
            // too.
            if (!(c.fieldOfView_ > 0 && c.fieldOfView_ < 180))
                faults.push_back({"fieldOfView", "the field of view is in (0, 180) degrees"});
            if (!(c.near_ > 0))
                faults.push_back({"nearClipPlane", "the near clip plane is above 0"});
            if (!(c.far_ > c.near_))
                faults.push_back({"farClipPlane", "the far clip plane lies beyond the near one"});
        });
}

} // namespace engine
