#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A collider's shape placed in the world, scale applied: what the exact overlap tests use and what the
// Bullet shape is built from. Compact, since queries read one per candidate. [Units: metres]
struct WorldShape {
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // unit
    glm::vec3 halfExtents{0.0f};                // box
    float radius = 0;                           // sphere, capsule
    float halfSegment = 0;                      // capsule: centre to the centre of either cap
    ColliderShape kind = ColliderShape::Sphere;
    std::uint8_t direction = 1; // capsule axis in the local frame: 0 X, 1 Y, 2 Z

    static WorldShape make(const ColliderDesc& desc, const Pose& pose);

    Aabb bounds() const;
    // Closed volumes: touching counts. Inline: queries call it for every candidate.
    bool overlapsSphere(glm::vec3 sphereCentre, float sphereRadius) const {
        switch (kind) {
        case ColliderShape::Sphere: {
            glm::vec3 d = sphereCentre - centre;
            float reach = sphereRadius + radius;
            return glm::dot(d, d) <= reach * reach;
        }
        case ColliderShape::Box: {
            glm::vec3 local = glm::conjugate(rotation) * (sphereCentre - centre);
            glm::vec3 d = local - glm::clamp(local, -halfExtents, halfExtents);
            return glm::dot(d, d) <= sphereRadius * sphereRadius;
        }
        case ColliderShape::Capsule: {
            glm::vec3 d = sphereCentre - closestOnAxis(sphereCentre);
            float reach = sphereRadius + radius;
            return glm::dot(d, d) <= reach * reach;
        }
        }
        return false;
    }
    bool contains(glm::vec3 point) const { return overlapsSphere(point, 0.0f); }
    // The point of the volume nearest to `point` (the point itself when inside).
    glm::vec3 closestPoint(glm::vec3 point) const;
    // Same kind and dimensions: the Bullet shape can be kept.
    bool sameDimensions(const WorldShape& other) const;

    glm::vec3 axis() const { // capsule axis in the world, unit
        glm::vec3 local{0.0f};
        local[direction] = 1.0f;
        return rotation * local;
    }
    glm::vec3 segmentA() const { return centre - axis() * halfSegment; }
    glm::vec3 segmentB() const { return centre + axis() * halfSegment; }
    // The point of the capsule's core segment nearest to `point`.
    glm::vec3 closestOnAxis(glm::vec3 point) const {
        glm::vec3 a = axis();
        float t = glm::clamp(glm::dot(point - centre, a), -halfSegment, halfSegment);
        return centre + a * t;
    }
};

} // namespace engine
