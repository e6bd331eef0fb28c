#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

namespace engine {

// A collider's shape placed in the world, scale applied: what the exact overlap tests use and what the
// Bullet shape is built from. [Units: metres]
struct WorldShape {
    ColliderShape kind = ColliderShape::Sphere;
    glm::vec3 centre{0.0f};
    glm::mat3 basis{1.0f};       // world rotation; column i is the local axis i
    glm::vec3 halfExtents{0.0f}; // box
    float radius = 0;            // sphere, capsule
    float halfSegment = 0;       // capsule: centre to the centre of either cap
    int direction = 1;           // capsule axis, a column of basis

    static WorldShape make(const ColliderDesc& desc, const Pose& pose);

    Aabb bounds() const;
    // Closed volumes: touching counts.
    bool overlapsSphere(glm::vec3 sphereCentre, float sphereRadius) const;
    bool contains(glm::vec3 point) const { return overlapsSphere(point, 0.0f); }
    // The point of the volume nearest to `point` (the point itself when inside).
    glm::vec3 closestPoint(glm::vec3 point) const;
    // Same kind and dimensions: the Bullet shape can be kept.
    bool sameDimensions(const WorldShape& other) const;

    glm::vec3 segmentA() const { return centre - basis[direction] * halfSegment; }
    glm::vec3 segmentB() const { return centre + basis[direction] * halfSegment; }
};

} // namespace engine
