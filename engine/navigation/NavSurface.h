#pragma once

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

#include <functional>
#include <vector>

namespace engine {

// Marks its entity's shape as navigation input of the scene: walkable ground or an obstacle. The shape is
// the entity's box colliders, as the installed collider reader gives them; when it gives none, the
// surface's own box (`center`, `size`, in the entity's local frame, like a box collider). Enabling,
// disabling or changing a surface rebuilds the scene's navmesh at the next navigation step. Every call is
// safe from inside any hook or callback.
class NavSurface : public Component {
public:
    // World-space boxes of an entity's colliders (kind and area are the surface's). Installed by whoever
    // wires physics and navigation together. Program wiring; not reset.
    using ColliderReader = std::function<std::vector<NavBox>(const Entity&)>;
    static void setColliderReader(ColliderReader reader);

    static void registerType();

    NavSurfaceKind kind() const { return kind_; }
    void setKind(NavSurfaceKind kind);
    int area() const { return area_; } // [Limit: 0..15]
    void setArea(int area);
    glm::vec3 center() const { return center_; }
    glm::vec3 size() const { return size_; } // full extents [Units: metres]
    void setBox(glm::vec3 center, glm::vec3 size);

    // The surface's boxes in world space, now.
    std::vector<NavBox> boxes() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    NavSurfaceKind kind_ = NavSurfaceKind::Walkable;
    int area_ = 0;
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

} // namespace engine
