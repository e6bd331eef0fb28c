#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ScreenRay.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Entity;
class PhysicsWorld;

// The running program's collision world, seen through components: colliders, rigid bodies and character
// controllers register themselves while enabled; queries answer with collider components.
//
// Transforms moved by code, agents or anything else are synced before every query and every physics
// step, so a query always sees the poses of this moment. Each physics step (the frame's fixed step,
// after the every-physics-step hooks) runs the trigger pass and calls the trigger hooks of both
// entities of each contact change: enter, stay every step while it lasts, and exit when it ends; the
// trigger's entity first, then the other's (exits of the step first, then enters, then stays). A
// collider switched off or destroyed while in contact ends its contacts at once: the other side's
// entity is told the exit inside that call; the side going away is not told, and a side that went away
// while the first side was being told is not told afterwards.
//
// Query results are raw pointers, valid inside the call that got them; hold a Ref to keep one. Every
// call is safe from inside any hook, including trigger hooks; a query from a trigger hook sees the
// poses of that moment.
class Physics {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    struct Hit {
        Collider* collider = nullptr;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
        float distance = 0; // [Units: metres]
    };

    // Every enabled collider whose volume meets the sphere, triggers included unless asked otherwise,
    // oldest first. A negative radius finds nothing.
    static std::vector<Collider*> overlapSphere(glm::vec3 centre, float radius,
                                                std::uint32_t mask = kAllLayers, bool hitTriggers = true);
    // The same into `out` (cleared first), which every-frame callers reuse to spare the allocations.
    static void overlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& out,
                              std::uint32_t mask = kAllLayers, bool hitTriggers = true);
    // See PhysicsWorld for what the casts find; distances may be kUnlimited.
    static std::optional<Hit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimited,
                                      const QueryFilter& filter = {});
    static std::optional<Hit> raycast(const Ray& ray, float maxDistance = kUnlimited,
                                      const QueryFilter& filter = {});
    static std::optional<Hit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                         float maxDistance = kUnlimited, const QueryFilter& filter = {});
    static std::vector<Hit> sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                          float maxDistance = kUnlimited, const QueryFilter& filter = {});

    // The owner key of an entity's colliders, for QueryFilter::ignoreOwner: the entity carrying the body
    // its colliders belong to (itself or the nearest ancestor with a rigid body or character controller).
    static std::uint64_t ownerOf(const Entity& entity);

    // Brings the collision world up to date with every transform changed since the last sync.
    static void sync();
    // One physics step of collision work: sync, then the trigger pass and its hooks. Installed in the
    // frame's physics step when the first collider registers; tests may call it directly.
    static void step();

    // The collision world itself, for what the component interface does not cover.
    static PhysicsWorld& world();

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    static void attach(Collider& collider);
    static void detach(Collider& collider);
    static void reshape(Collider& collider);
    // Bodies on `entity` changed: its colliders and those below it take their new body.
    static void bodiesChanged(Entity& entity);
    // Body type and owner key of a collider on `entity`.
    static void describeBody(const Entity& entity, ColliderDesc& desc);
};

} // namespace engine
