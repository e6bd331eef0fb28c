/*
 * Turns a collider description and a pose into a world-space shape, then answers bounds and
 * nearest-point questions from that shape alone. Scale is applied once, in make(), so the other
 * methods deal only with rotation and translation. Spheres and capsules share one rule: a radius
 * around a point or around a segment.
 */
#include "engine/physics/WorldShape.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Pulls a point outside the ball back to its surface. A point at the centre returns early, so the
// division never meets a zero length.
glm::vec3 pushToRadius(glm::vec3 centre, float radius, glm::vec3 point) {
    glm::vec3 d = point - centre;
    float len2 = glm::dot(d, d);
    if (len2 <= radius * radius)
        return point;
    return centre + d * (radius / std::sqrt(len2));
}
} // namespace

WorldShape WorldShape::make(const ColliderDesc& desc, const Pose& pose) {
    ENGINE_ASSERT(desc.direction >= 0 && desc.direction <= 2,
                  "capsule direction must be 0 (X), 1 (Y) or 2 (Z)");
    WorldShape s;
    s.kind = desc.shape;
    glm::vec3 scale = glm::abs(pose.scale);
    // The signed scale mirrors the offset, while the dimensions below use its absolute value.
    s.centre = pose.position + pose.rotation * (pose.scale * desc.center);
    s.rotation = pose.rotation;
    s.direction = std::uint8_t(desc.direction);
    switch (desc.shape) {
    case ColliderShape::Box:
        s.halfExtents = glm::abs(desc.size) * scale * 0.5f;
        break;
    case ColliderShape::Sphere:
        s.radius = std::max(desc.radius, 0.0f) * std::max({scale.x, scale.y, scale.z});
        break;
    case ColliderShape::Capsule: {
        int a = desc.direction;
        float radial = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
        s.radius = std::max(desc.radius, 0.0f) * radial;
        // Height includes the caps: at unit scale, height 2 with radius 0.5 leaves a half segment
        // of 0.5, while height 0.5 leaves 0, a plain ball.
        float half = std::max(std::abs(desc.height) * scale[a] * 0.5f, s.radius);
        s.halfSegment = half - s.radius;
        break;
    }
    }
    return s;
}

Aabb WorldShape::bounds() const {
    glm::vec3 extent;
    switch (kind) {
    case ColliderShape::Box: {
        glm::mat3 m = glm::mat3_cast(rotation);
        // Absolute axes sum the reach of each side: half extents of 1 turned 45 degrees about Y
        // give about 1.41 in X and Z.
        extent = glm::mat3{glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2])} * halfExtents;
        break;
    }
    case ColliderShape::Sphere:
        extent = glm::vec3(radius);
        break;
    case ColliderShape::Capsule:
        extent = glm::abs(axis()) * halfSegment + glm::vec3(radius);
        break;
    }
    return {centre - extent, centre + extent};
}

glm::vec3 WorldShape::closestPoint(glm::vec3 p) const {
    switch (kind) {
    case ColliderShape::Box: {
        glm::vec3 local = glm::conjugate(rotation) * (p - centre);
        return centre + rotation * glm::clamp(local, -halfExtents, halfExtents);
    }
    case ColliderShape::Sphere:
        return pushToRadius(centre, radius, p);
    case ColliderShape::Capsule:
        return pushToRadius(closestOnAxis(p), radius, p);
    }
    return p;
}

// Compares exactly and ignores centre and rotation, so a moved shape still matches.
bool WorldShape::sameDimensions(const WorldShape& o) const {
    return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius &&
           halfSegment == o.halfSegment && direction == o.direction;
}

} // namespace engine
