#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ScreenRay.h"
#include "engine/render/ScreenProjection.h"

#include <glm/glm.hpp>

namespace engine {

// A perspective camera on its entity: it looks along the entity's +Z with +Y up. Enabled (component
// enabled, entity active) means it renders.
//
// The active camera, the one the view draws and the one screen points are read through, is the enabled
// camera enabled most recently: turning a camera on makes it the active one; turning the active one off
// hands the view back to the one enabled before it that is still on. No camera enabled: none is active.
//
// Screen points are in pixels of Screen (origin bottom-left, y up). [Units: metres, degrees]
class Camera : public Component {
public:
    static void registerType();

    // The active camera (see above), or nullptr. Valid inside the call; hold a Ref to keep it.
    static Camera* active();

    float fieldOfView() const { return fieldOfView_; } // vertical [Limit: (0, 180)] default 60
    void setFieldOfView(float degrees);
    float nearClipPlane() const { return near_; } // [Limit: > 0] default 0.3
    float farClipPlane() const { return far_; }   // [Limit: > near] default 1000
    void setClipPlanes(float nearPlane, float farPlane);

    // The camera as ScreenRay sees it, at the entity's pose this moment and the screen's size.
    CameraView view() const;
    // The ray from the camera through a screen point; its origin is the camera's position.
    Ray screenPointToRay(glm::vec2 screenPoint) const;
    // The ray through the centre of the screen: where the camera aims.
    Ray centreRay() const;

    // The camera's projection at its pose this moment, for mapping many points (see ScreenProjection).
    ScreenProjection projection() const { return ScreenProjection(view()); }
    using ScreenPoint = ScreenProjection::Point;
    ScreenPoint worldToScreenPoint(glm::vec3 world) const { return projection().toScreen(world); }

    // Whether a point, or any part of a world-aligned box, lies inside the view between the clip planes.
    bool isVisible(glm::vec3 world) const;
    bool isVisible(const Aabb& worldBox) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
};

} // namespace engine
