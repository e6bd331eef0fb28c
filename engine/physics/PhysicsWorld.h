#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// A collision world: box, sphere and capsule colliders with layers, trigger volumes, bodies and
// character capsules, answering overlap, ray and sphere-cast queries and reporting trigger contacts.
// Colliders that move every step are cheap: a pose change updates a ground-plane grid at once (what
// overlap queries and the trigger pass read) and reaches Bullet's broadphase only when a cast or a
// character move next needs it.
//
// Everything runs on the main thread. Query results are ordered: overlaps by collider age (oldest
// first), cast hits by distance, then age. A collider's volume is closed: touching counts as overlap.
class PhysicsWorld {
public:
    struct Settings {
        float cellSize = 8.0f; // grid column width [Units: metres] [Limit: > 0]
    };
    // Receives trigger contact changes. It may add, remove, move, reshape, switch colliders on and off
    // and run queries; it must not call updateTriggers() or setTriggerHandler().
    using TriggerHandler = std::function<void(const TriggerEvent&)>;

    PhysicsWorld();
    explicit PhysicsWorld(const Settings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Colliders. Calls taking an id need a live one (asserted), except remove() and contains().

    ColliderId add(const ColliderDesc& desc, const Pose& pose);
    // Ends the collider's trigger contacts (exits reach the handler inside this call, while the
    // collider still resolves), then frees it. A stale or null id is ignored.
    void remove(ColliderId id);
    bool contains(ColliderId id) const;
    std::size_t size() const;

    const ColliderDesc& desc(ColliderId id) const;
    // desc(id).user, read from a table of its own: cheap for every collider a query returns.
    void* user(ColliderId id) const;
    // Any field may change; switching `enabled` off ends contacts as setEnabled(id, false) does.
    void setDesc(ColliderId id, const ColliderDesc& desc);
    // Off: out of every query, and its trigger contacts end at once (exits reach the handler inside
    // this call, marked with switchedOff). On: takes part again from the next query and trigger pass.
    void setEnabled(ColliderId id, bool enabled);
    void setBody(ColliderId id, BodyType body);

    const Pose& pose(ColliderId id) const;
    void setPose(ColliderId id, const Pose& pose);
    Aabb bounds(ColliderId id) const; // world box of the shape at its current pose

    // --- Queries. Disabled colliders are never found.

    // Every collider whose volume meets the sphere, triggers included unless the filter says otherwise.
    // `out` is cleared first. Cheapest form: reuse `out` across calls.
    void overlapSphere(glm::vec3 centre, float radius, const QueryFilter& filter,
                       std::vector<ColliderId>& out) const;
    std::vector<ColliderId> overlapSphere(glm::vec3 centre, float radius,
                                          std::uint32_t mask = kAllLayers) const;

    // Closest collider the ray enters, within maxDistance (infinity allowed). Colliders that contain
    // the origin are not hit. `direction` need not be unit length but must not be zero.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  const QueryFilter& filter = {}) const;
    // First collider a sphere runs into when swept from `origin`. Colliders the sphere already overlaps
    // at the start are not hits (a probe from inside a body does not find that body).
    std::optional<RayHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                     const QueryFilter& filter = {}) const;
    // Every collider along the sweep, nearest first. Colliders overlapping the sphere at the start are
    // included at distance 0, with the point of the collider nearest the origin and the normal facing
    // back along the direction.
    std::vector<RayHit> sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                      const QueryFilter& filter = {}) const;

    // --- Characters.

    // Moves a capsule collider by `delta` [Units: metres], sliding along walls, stepping onto ledges up
    // to settings.stepOffset and landing on ground no steeper than settings.slopeLimit. Triggers, the
    // capsule's own owner and layers outside settings.mask do not block. Sets the collider's pose and
    // returns the new pivot position. A disabled capsule moves freely.
    MoveResult moveCharacter(ColliderId capsule, glm::vec3 delta, const CharacterSettings& settings = {});

    // --- Trigger contacts.

    void setTriggerHandler(TriggerHandler handler);
    // The trigger pass, once per physics step: compares every enabled trigger with the enabled
    // colliders it overlaps, where the pair has a body on at least one side (BodyType other than None)
    // and not the same non-zero owner, and reports the changes since the last pass: exits first, then
    // enters, then stays, each in slot order. Changes the handler makes take effect in the next pass,
    // except switching a collider off or removing it: its exits are reported at once and its pending
    // events of this pass are dropped.
    void updateTriggers();
    // Whether the last pass (or a later switch-off) left the two colliders in contact.
    bool inContact(ColliderId a, ColliderId b) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
