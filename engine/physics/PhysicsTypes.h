#pragma once

#include "engine/core/Hooks.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Layers 0..31; a mask has bit n set for layer n.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A collider of a PhysicsWorld: slot index plus generation, so an id kept past remove() resolves to
// nothing. Ids of different worlds are not interchangeable.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never live

    bool isNull() const { return generation == 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

// What moves the object that owns a collider. Any body other than None makes the collider report
// trigger contacts. The world does not integrate forces: Dynamic and Kinematic are both moved by code.
enum class BodyType : std::uint8_t { None, Kinematic, Dynamic, Character };

// Shape and role of a collider, in the owner's local frame. [Units: metres]
struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f}; // offset from the owner's pivot, scaled and rotated with it
    glm::vec3 size{1.0f};   // box: full extents; negative values are taken as their magnitude
    float radius = 0.5f;    // sphere and capsule [Limit: >= 0]
    float height = 2.0f;    // capsule, end to end including the caps; below 2 * radius it is a sphere
    int direction = 1;      // capsule axis in the local frame: 0 X, 1 Y, 2 Z
    bool isTrigger = false; // a volume: reports contacts, blocks no character, never pushes
    bool enabled = true;    // a disabled collider takes part in nothing and keeps no contacts
    int layer = 0;          // [Limit: 0..31]
    BodyType body = BodyType::None;
    // Colliders with the same non-zero owner never report contacts with each other; queries can skip
    // an owner's colliders (QueryFilter::ignoreOwner).
    std::uint64_t owner = 0;
    void* user = nullptr; // opaque to the world; not owned
};

// World pose of a collider's owner. Scale multiplies the shape's size and centre offset.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    // Without branches: boxes met in a grid walk pass or fail at random, which defeats prediction.
    bool overlaps(const Aabb& o) const {
        return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.z <= o.max.z) & (o.min.z <= max.z) &
               (min.y <= o.max.y) & (o.min.y <= max.y);
    }
};

// Which colliders a query considers.
struct QueryFilter {
    std::uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    std::uint64_t ignoreOwner = 0; // colliders of this owner are skipped (0: none)
};

struct RayHit {
    ColliderId collider;
    glm::vec3 point{0.0f};  // on the collider's surface
    glm::vec3 normal{0.0f}; // unit, out of the collider, toward the ray or cast
    float distance = 0;     // along the direction from the origin [Units: metres]
};

// One trigger contact change, delivered to the world's trigger handler.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    ColliderId trigger; // the trigger of the pair (the lower slot index when both are triggers)
    ColliderId other;
    // For an exit caused by switching a collider off or removing it: that collider, which should not be
    // told (it is going away). Null for contacts found by the trigger pass.
    ColliderId switchedOff;
};

// How a character capsule moves. [Units: metres, degrees]
struct CharacterSettings {
    float slopeLimit = 45.0f;        // steepest ground it stands on [Limit: 0..90]
    float stepOffset = 0.3f;         // highest ledge it steps onto without a jump [Limit: >= 0]
    float skinWidth = 0.02f;         // gap kept to what it touches [Limit: > 0]
    std::uint32_t mask = kAllLayers; // layers that block it (triggers never do)
};

enum CollisionFlag : std::uint8_t {
    CollidedNone = 0,
    CollidedSides = 1u << 0,
    CollidedAbove = 1u << 1,
    CollidedBelow = 1u << 2,
};

struct MoveResult {
    glm::vec3 position{0.0f}; // the owner's new pivot position
    std::uint8_t flags = CollidedNone;
    bool grounded() const { return (flags & CollidedBelow) != 0; }
};

} // namespace engine
