/*
 * Keeps colliders in slots shared by three parallel arrays, a spatial grid and a Bullet scene.
 * Changes of pose or description go into the arrays and the grid at once, while Bullet is only
 * marked and catches up in syncBullet, which the casts and character moves call first. Sphere
 * overlaps and the trigger pass take candidates from the grid and then test exact shapes.
 * updateTriggers compares this pass's sorted contact pairs with the last pass's and tells the
 * handler the differences. The handler may add, remove or switch colliders from inside a call, so
 * much of the order here protects state across those calls.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/SpatialGrid.h"
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {
// What an overlap query reads of a candidate that passed the grid's box test: one cache line. The grid
// keeps its own copy of box and layer bit.
struct alignas(64) Probe {
    WorldShape shape;
    std::uint32_t serial = 0; // creation order, for stable result order
    // Starts at 1 because an id with generation 0 is null; remove() raises it so that ids handed
    // out earlier stop matching.
    std::uint32_t generation = 1;
    bool live = false;
};

// What filters, casts and the trigger pass read; changes only with the description.
struct Role {
    std::uint64_t owner = 0;
    // One bit, made from the layer number: layer 3 gives 8, which is tested directly against a
    // query's mask.
    std::uint32_t layerBit = 0;
    BodyType body = BodyType::None;
    bool trigger = false;
};

// The source data from which place() rebuilds the shape and box. desc.enabled also records whether
// the slot is in the grid right now, so it must change together with the grid.
struct Cold {
    ColliderDesc desc;
    Pose pose;
    Aabb box;
    // True while remove() tells the exits. It stops a handler from removing the same collider
    // again or switching it back on.
    bool removing = false;
};

// The trigger sits in the high half, so sorting keys groups them by trigger and then by other
// slot. Trigger 2 with other 5 gives 0x0000000200000005.
std::uint64_t pairKey(std::uint32_t trigger, std::uint32_t other) {
    return (std::uint64_t(trigger) << 32) | other;
}
std::uint32_t triggerOf(std::uint64_t key) {
    return std::uint32_t(key >> 32);
}
std::uint32_t otherOf(std::uint64_t key) {
    return std::uint32_t(key);
}

// Below this many colliders their shapes sit in the first-level cache and prefetching only costs.
constexpr std::size_t kPrefetchFromColliders = 256;

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Runs before add() and setDesc() change anything. The layer range also keeps the shift in
// roleOf() defined, since shifting a 32-bit value by 32 or more is not.
void checkDesc(const ColliderDesc& d) {
    ENGINE_ASSERT(d.layer >= 0 && d.layer <= 31, "collider layer must be 0..31");
    ENGINE_ASSERT(finite(d.center) && finite(d.size) && std::isfinite(d.radius) && std::isfinite(d.height),
                  "collider dimensions must be finite");
    ENGINE_ASSERT(d.direction >= 0 && d.direction <= 2, "capsule direction must be 0 (X), 1 (Y) or 2 (Z)");
}

// Returns the pose with a unit rotation. A quaternion (2, 0, 0, 0) has squared length 4 and is
// divided by 2; a zero one has no direction to recover and is refused.
Pose checkedPose(Pose p) {
    ENGINE_ASSERT(finite(p.position) && finite(p.scale), "collider pose must be finite");
    float len2 = glm::dot(p.rotation, p.rotation);
    ENGINE_ASSERT(std::isfinite(len2) && len2 > 0, "collider rotation must be a non-zero quaternion");
    if (std::abs(len2 - 1.0f) > 1e-6f) // transforms hand over unit rotations: most need no work
        p.rotation /= std::sqrt(len2);
    return p;
}

// Role repeats parts of the description, so whoever changes a stored description must refresh the
// role too, as setDesc() and setBody() do.
Role roleOf(const ColliderDesc& d) {
    return Role{d.owner, 1u << d.layer, d.body, d.isTrigger};
}

// The unit result lets callers multiply it by a length in metres; a zero direction would divide by
// zero.
glm::vec3 checkedDirection(glm::vec3 origin, glm::vec3 direction) {
    ENGINE_ASSERT(finite(origin) && finite(direction), "query origin and direction must be finite");
    float len = glm::length(direction);
    ENGINE_ASSERT(len > 0, "query direction must not be zero");
    return direction / len;
}
} // namespace

struct PhysicsWorld::Impl {
    explicit Impl(const Settings& settings) : grid(settings.cellSize) {}

    SpatialGrid grid;
    BulletScene bullet;
    // By slot.
    std::vector<Probe> probe;
    std::vector<Role> role;
    std::vector<Cold> cold;
    // Slots given back by remove(), reused last in, first out before the arrays grow.
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
    // Slots are reused, so a low slot number does not mean an old collider; this counter gives the
    // age that result order is based on.
    std::uint32_t nextSerial = 1;

    std::vector<std::uint32_t> triggers; // enabled trigger slots, ascending
    std::vector<std::uint64_t> pairs;    // contacts of the last pass, ascending keys
    // Enters of the pass being delivered; those from enterCursor on are not told yet.
    std::vector<std::uint64_t> enters;
    // Moves past an enter just before that enter is told, so the one in delivery already counts as
    // told.
    std::size_t enterCursor = 0;
    TriggerHandler handler;
    // A count rather than a flag, because a handler that switches a collider off causes further
    // handler calls inside its own.
    int delivering = 0; // depth of handler calls

    // Scratch, kept to avoid allocating per query.
    mutable std::vector<std::uint64_t> found; // serial << 32 | slot
    // Const queries write to this scratch, so two queries on one world must not run at the same
    // time.
    mutable std::vector<std::uint32_t> queryCandidates;
    std::vector<std::uint64_t> nextPairs;
    std::vector<std::uint32_t> candidates;

    // The index is checked before the arrays are read. After the collider of id {3, 1} is removed,
    // slot 3 has generation 2, so the old id fails even once the slot is in use again.
    bool isLive(ColliderId id) const {
        return id.generation != 0 && id.index < probe.size() && probe[id.index].live &&
               probe[id.index].generation == id.generation;
    }
    std::uint32_t slotOf(ColliderId id) const {
        ENGINE_ASSERT(isLive(id), "collider id is stale or null; check contains() first");
        return id.index;
    }
    ColliderId idOf(std::uint32_t slot) const { return {slot, probe[slot].generation}; }

    // An ignoreOwner of 0 skips nobody; without that test it would drop the colliders that have no
    // owner.
    bool accepts(std::uint32_t slot, const QueryFilter& f) const {
        const Role& r = role[slot];
        return (r.layerBit & f.mask) != 0 && (f.hitTriggers || !r.trigger) &&
               (f.ignoreOwner == 0 || r.owner != f.ignoreOwner);
    }

    // Rebuilds shape and box from the stored description and pose, so callers write those first.
    // Bullet gets a new shape only when the dimensions changed; a plain move is just marked for
    // the next syncBullet.
    void place(std::uint32_t slot) {
        Cold& c = cold[slot];
        WorldShape& placed = probe[slot].shape;
        WorldShape shape = WorldShape::make(c.desc, c.pose);
        // Compared before the old shape is overwritten on the next line.
        bool reshaped = !shape.sameDimensions(placed);
        placed = shape;
        c.box = shape.bounds();
        // A disabled collider is not in the grid. Its box is still kept current, and switchOn()
        // inserts it from there.
        if (c.desc.enabled)
            grid.move(slot, c.box);
        if (reshaped)
            bullet.reshape(slot, shape);
        else
            bullet.markMoved(slot);
    }

    void addTrigger(std::uint32_t slot) {
        triggers.insert(std::lower_bound(triggers.begin(), triggers.end(), slot), slot);
    }
    // Does nothing for a slot that is not listed, so callers need not know whether the collider
    // was a trigger.
    void dropTrigger(std::uint32_t slot) {
        auto at = std::lower_bound(triggers.begin(), triggers.end(), slot);
        if (at != triggers.end() && *at == slot)
            triggers.erase(at);
    }

    // Uses the stored box and role, which must be up to date by now. No event is sent here; new
    // contacts are found by the next updateTriggers().
    void switchOn(std::uint32_t slot) {
        cold[slot].desc.enabled = true;
        grid.insert(slot, cold[slot].box, role[slot].layerBit);
        bullet.setActive(slot, true);
        if (role[slot].trigger)
            addTrigger(slot);
    }

    // State first, then the exits, so the handler sees the collider already off.
    void switchOff(std::uint32_t slot) {
        cold[slot].desc.enabled = false;
        grid.remove(slot);
        bullet.setActive(slot, false);
        dropTrigger(slot);
        // Collected in a local list before anything is told, because a handler may switch off
        // another collider and rewrite pairs meanwhile.
        std::vector<TriggerEvent> exits;
        ColliderId self = idOf(slot);
        std::size_t kept = 0;
        // Compacts pairs in place and keeps their order, which the binary searches depend on.
        for (std::uint64_t key : pairs) {
            if (triggerOf(key) != slot && otherOf(key) != slot)
                pairs[kept++] = key;
            else if (!enterPending(key)) // an enter never told needs no exit
                exits.push_back({TriggerPhase::Exit, idOf(triggerOf(key)), idOf(otherOf(key)), self});
        }
        pairs.resize(kept);
        // The handler of an earlier exit may have removed either collider; the event is then
        // dropped.
        for (const TriggerEvent& e : exits)
            if (isLive(e.trigger) && isLive(e.other))
                emit(e);
    }

    void emit(const TriggerEvent& e) {
        if (!handler)
            return;
        // The destructor lowers the depth even when the handler leaves by an exception.
        struct Depth {
            int& d;
            explicit Depth(int& v) : d(v) { ++d; }
            ~Depth() { --d; }
        } depth(delivering);
        handler(e);
    }

    // Needed before a cast or sweep, because place() leaves moved colliders only marked in the
    // Bullet scene.
    void syncBullet() {
        bullet.sync([this](std::uint32_t slot) -> const WorldShape& { return probe[slot].shape; });
    }

    // Pairs with a sphere are solved by the shape's own test; only boxes and capsules among
    // themselves go to Bullet. The current shapes are passed along because the trigger pass does
    // not call syncBullet().
    bool shapesOverlap(std::uint32_t a, std::uint32_t b) {
        const WorldShape& sa = probe[a].shape;
        const WorldShape& sb = probe[b].shape;
        if (sa.kind == ColliderShape::Sphere)
            return sb.overlapsSphere(sa.centre, sa.radius);
        if (sb.kind == ColliderShape::Sphere)
            return sa.overlapsSphere(sb.centre, sb.radius);
        return bullet.overlapping(a, sa, b, sb);
    }

    // Searches only the part of enters not told yet: with three enters and the cursor at 1, the
    // last two are pending. Outside a pass enters is empty, so the answer is false.
    bool enterPending(std::uint64_t key) const {
        return std::binary_search(enters.begin() + std::ptrdiff_t(enterCursor), enters.end(), key);
    }

    bool hasPair(std::uint64_t key) const { return std::binary_search(pairs.begin(), pairs.end(), key); }

    // Casts never need to reach past the far corner of everything there is.
    std::optional<float> reach(glm::vec3 origin) const {
        auto b = bullet.bounds();
        if (!b)
            return std::nullopt;
        // Takes the farther face on each axis, which gives the farthest corner. From the origin, a
        // box from (-3, 0, 0) to (1, 4, 0) gives (3, 4, 0), so length 5 and a reach of 6 with the
        // margin.
        glm::vec3 far = glm::max(glm::abs(origin - b->min), glm::abs(origin - b->max));
        return glm::length(far) + 1.0f;
    }

    // The serial is in the high half, so a plain sort puts the oldest first; the cast to 32 bits
    // then leaves the slot. Results are appended, so the caller clears both lists beforehand.
    void collect(std::vector<ColliderId>& out) const {
        std::sort(found.begin(), found.end());
        for (std::uint64_t f : found)
            out.push_back(idOf(std::uint32_t(f)));
    }
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}
PhysicsWorld::PhysicsWorld(const Settings& settings) : impl_(std::make_unique<Impl>(settings)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::add(const ColliderDesc& desc, const Pose& pose) {
    checkDesc(desc);
    Pose placed = checkedPose(pose);
    Impl& w = *impl_;
    std::uint32_t slot;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = std::uint32_t(w.cold.size());
        w.cold.emplace_back();
        w.probe.emplace_back();
        w.role.emplace_back();
    }
    // References are taken only after the arrays have grown, since emplace_back may move their
    // elements.
    Cold& c = w.cold[slot];
    c.desc = desc;
    c.pose = placed;
    w.role[slot] = roleOf(desc);
    Probe& p = w.probe[slot];
    p.live = true;
    p.serial = w.nextSerial++;
    p.shape = WorldShape::make(c.desc, c.pose);
    c.box = p.shape.bounds();
    w.bullet.add(slot, p.shape, false);
    ++w.live;
    // A collider added as enabled goes through the same path as one enabled later, which fills the
    // grid, the Bullet state and the trigger list together.
    if (desc.enabled)
        w.switchOn(slot);
    return w.idOf(slot);
}

// Null, stale and repeated ids are ignored. Exits are told first, while the id still resolves, and
// the slot is freed only afterwards, so a handler that adds a collider can't be given this slot.
void PhysicsWorld::remove(ColliderId id) {
    Impl& w = *impl_;
    if (!w.isLive(id) || w.cold[id.index].removing)
        return;
    std::uint32_t slot = id.index;
    w.cold[slot].removing = true;
    if (w.cold[slot].desc.enabled)
        w.switchOff(slot);
    w.bullet.remove(slot);
    // Taken after switchOff(), because a handler may have added colliders and moved the arrays.
    Cold& c = w.cold[slot];
    Probe& p = w.probe[slot];
    p.live = false;
    c.removing = false;
    c.desc = ColliderDesc{};
    // When the counter wraps it skips 0, which would make the next id null.
    if (++p.generation == 0)
        p.generation = 1;
    w.freeSlots.push_back(slot);
    --w.live;
}

bool PhysicsWorld::contains(ColliderId id) const {
    return impl_->isLive(id);
}
std::size_t PhysicsWorld::size() const {
    return impl_->live;
}

// The reference points into the slot array: a later add() may move it, and remove() resets what it
// shows.
const ColliderDesc& PhysicsWorld::desc(ColliderId id) const {
    return impl_->cold[impl_->slotOf(id)].desc;
}

// Contacts of a collider that stays on are not touched here; the next updateTriggers() finds what
// the new shape, layer or role changed.
void PhysicsWorld::setDesc(ColliderId id, const ColliderDesc& desc) {
    checkDesc(desc);
    Impl& w = *impl_;
    std::uint32_t slot = w.slotOf(id);
    // Switching off comes first, so the exits are told under the old description. The handler may
    // remove the collider during that call, hence the second check.
    if (!desc.enabled) {
        setEnabled(id, false);
        if (!w.isLive(id))
            return;
    }
    // Read after the exits, because a handler may have switched the collider on again.
    bool on = w.cold[slot].desc.enabled;
    // Taken off the list whatever the old role was, and put back below if the new one is a
    // trigger, so a slot is never listed twice.
    if (on)
        w.dropTrigger(slot);
    Cold& c = w.cold[slot];
    c.desc = desc;
    // Holds the actual state rather than the requested one, because place() uses it to decide
    // whether the grid has an entry to move.
    c.desc.enabled = on;
    const Role& r = w.role[slot] = roleOf(desc);
    // The grid filters by its own copy of the layer bit, which would otherwise keep the old layer.
    if (on)
        w.grid.setTag(slot, r.layerBit);
    w.place(slot);
    if (on && r.trigger)
        w.addTrigger(slot);
    // Last, so that the collider enters the grid with its new box and layer.
    if (!on && desc.enabled && !c.removing)
        w.switchOn(slot);
}

// Asking for the present state does nothing, which avoids a second grid entry. A collider being
// removed can't be enabled, or its entry would outlive the slot.
void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    std::uint32_t slot = w.slotOf(id);
    if (w.cold[slot].desc.enabled == enabled || (enabled && w.cold[slot].removing))
        return;
    if (enabled)
        w.switchOn(slot);
    else
        w.switchOff(slot);
}

// Body type does not affect the geometry, so nothing is placed again; both copies are updated and
// the next trigger pass reads the new value.
void PhysicsWorld::setBody(ColliderId id, BodyType body) {
    Impl& w = *impl_;
    std::uint32_t slot = w.slotOf(id);
    w.cold[slot].desc.body = body;
    w.role[slot].body = body;
}

const Pose& PhysicsWorld::pose(ColliderId id) const {
    return impl_->cold[impl_->slotOf(id)].pose;
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
    Impl& w = *impl_;
    std::uint32_t slot = w.slotOf(id);
    w.cold[slot].pose = checkedPose(pose);
    w.place(slot);
}

Aabb PhysicsWorld::bounds(ColliderId id) const {
    return impl_->cold[impl_->slotOf(id)].box;
}

void PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, const QueryFilter& filter,
                                 std::vector<ColliderId>& out) const {
    ENGINE_ASSERT(finite(centre) && !std::isnan(radius), "overlap sphere must be finite");
    out.clear();
    if (radius < 0)
        return;
    const Impl& w = *impl_;
    Aabb query{centre - glm::vec3(radius), centre + glm::vec3(radius)};
    w.found.clear();
    // The grid walk has already matched the layer bit, so the role is read only when the filter
    // also looks at triggers or owners.
    auto test = [&](std::uint32_t slot) {
        if ((!filter.hitTriggers || filter.ignoreOwner != 0) && !w.accepts(slot, filter))
            return;
        const Probe& n = w.probe[slot];
        if (n.shape.overlapsSphere(centre, radius))
            w.found.push_back((std::uint64_t(n.serial) << 32) | slot);
    };
    // Both branches find the same colliders. The count is of slots, freed ones included.
    if (w.probe.size() < kPrefetchFromColliders) {
        w.grid.query(query, [&](std::uint32_t slot, std::uint32_t layerBit) {
            if ((layerBit & filter.mask) != 0)
                test(slot);
        });
    } else {
        // Candidates first, their shapes fetched meanwhile; then the exact tests.
        w.queryCandidates.clear();
        w.grid.query(query, [&](std::uint32_t slot, std::uint32_t layerBit) {
            if ((layerBit & filter.mask) == 0)
                return;
            __builtin_prefetch(&w.probe[slot]);
            w.queryCandidates.push_back(slot);
        });
        for (std::uint32_t slot : w.queryCandidates)
            test(slot);
    }
    w.collect(out);
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius,
                                                    std::uint32_t mask) const {
    std::vector<ColliderId> out;
    QueryFilter filter;
    filter.mask = mask;
    overlapSphere(centre, radius, filter, out);
    return out;
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            const QueryFilter& filter) const {
    // From here on lengths along d are metres, whatever length the caller's vector had.
    glm::vec3 d = checkedDirection(origin, direction);
    ENGINE_ASSERT(!std::isnan(maxDistance), "ray length must be a number");
    Impl& w = *impl_;
    w.syncBullet();
    auto reach = w.reach(origin);
    if (!reach || maxDistance <= 0)
        return std::nullopt;
    // Turns an unlimited ray into a finite segment: with a reach of 6, an infinite maxDistance
    // becomes 6.
    float length = std::min(maxDistance, *reach);
    // One reference captured: the filter fits std::function's own storage, so a cast allocates nothing.
    struct Query {
        const Impl& w;
        const QueryFilter& filter;
        glm::vec3 origin;
    } query{w, filter, origin};
    // Colliders that contain the origin are skipped, so a ray starting inside one passes out of it
    // and can hit what lies beyond.
    auto hit = w.bullet.rayClosest(origin, origin + d * length, [&query](std::uint32_t slot) {
        return query.w.accepts(slot, query.filter) && !query.w.probe[slot].shape.contains(query.origin);
    });
    if (!hit)
        return std::nullopt;
    // The fraction refers to the shortened segment, not to maxDistance: 0.25 of a length of 8 is 2
    // metres.
    float distance = hit->fraction * length;
    return RayHit{w.idOf(hit->slot), origin + d * distance, hit->normal, distance};
}

std::optional<RayHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, const QueryFilter& filter) const {
    glm::vec3 d = checkedDirection(origin, direction);
    ENGINE_ASSERT(!std::isnan(maxDistance) && std::isfinite(radius), "sphere cast must be finite");
    Impl& w = *impl_;
    w.syncBullet();
    auto reach = w.reach(origin);
    if (!reach || maxDistance <= 0 || radius < 0)
        return std::nullopt;
    float length = std::min(maxDistance, *reach + radius);
    WorldShape probe;
    probe.radius = radius;
    // Colliders already touching the sphere at the start are left out here; sphereCastAll()
    // reports those at distance 0.
    auto hit = w.bullet.sweepClosest(probe, origin, origin + d * length, [&](std::uint32_t slot) {
        return w.accepts(slot, filter) && !w.probe[slot].shape.overlapsSphere(origin, radius);
    });
    if (!hit)
        return std::nullopt;
    return RayHit{w.idOf(hit->slot), hit->point, hit->normal, hit->fraction * length};
}

std::vector<RayHit> PhysicsWorld::sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance, const QueryFilter& filter) const {
    glm::vec3 d = checkedDirection(origin, direction);
    ENGINE_ASSERT(!std::isnan(maxDistance) && std::isfinite(radius), "sphere cast must be finite");
    std::vector<RayHit> result;
    if (radius < 0)
        return result;
    Impl& w = *impl_;
    std::vector<ColliderId> starting;
    overlapSphere(origin, radius, filter, starting);
    // Starting overlaps have no surface crossed by the sweep, so they get distance 0, the point
    // closest to the origin and a normal straight against the cast.
    for (ColliderId id : starting)
        result.push_back({id, w.probe[id.index].shape.closestPoint(origin), -d, 0.0f});
    w.syncBullet();
    auto reach = w.reach(origin);
    // With no distance to travel, the starting overlaps are still returned.
    if (!reach || maxDistance <= 0)
        return result;
    float length = std::min(maxDistance, *reach + radius);
    WorldShape probe;
    probe.radius = radius;
    std::vector<BulletScene::Hit> hits;
    w.bullet.sweepAll(
        probe, origin, origin + d * length,
        [&](std::uint32_t slot) {
            // Leaves out what the overlap query above already reported, so a collider is not
            // listed both ways.
            return w.accepts(slot, filter) && !w.probe[slot].shape.overlapsSphere(origin, radius);
        },
        hits);
    for (const auto& h : hits)
        result.push_back({w.idOf(h.slot), h.point, h.normal, h.fraction * length});
    // Nearest first, and the older collider first at equal distance, so the order does not depend
    // on how Bullet visits them.
    std::stable_sort(result.begin(), result.end(), [&](const RayHit& a, const RayHit& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return w.probe[a.collider.index].serial < w.probe[b.collider.index].serial;
    });
    return result;
}

MoveResult PhysicsWorld::moveCharacter(ColliderId capsule, glm::vec3 delta,
                                       const CharacterSettings& settings) {
    Impl& w = *impl_;
    std::uint32_t slot = w.slotOf(capsule);
    ENGINE_ASSERT(w.probe[slot].shape.kind == ColliderShape::Capsule,
                  "moveCharacter needs a capsule collider");
    ENGINE_ASSERT(finite(delta), "character motion must be finite");
    Pose pose = w.cold[slot].pose;
    // A disabled capsule is moved by the full delta without looking for obstacles, and reports no
    // contact.
    if (!w.cold[slot].desc.enabled) {
        pose.position += delta;
        setPose(capsule, pose);
        return {pose.position, CollidedNone};
    }
    w.syncBullet();
    const WorldShape shape = w.probe[slot].shape;
    const std::uint64_t owner = w.role[slot].owner;
    // What blocks the character: not itself, not triggers, only layers in the mask, and nothing
    // with its own non-zero owner. An owner of 0 exempts nobody.
    BulletScene::SlotFilter blocks = [&w, slot, owner, mask = settings.mask](std::uint32_t other) {
        const Role& r = w.role[other];
        return other != slot && !r.trigger && (r.layerBit & mask) != 0 && (owner == 0 || r.owner != owner);
    };
    // The mover sees the world only through these two callbacks, one sweeping the capsule between
    // two centres and one finding the deepest overlap at a centre.
    CharacterMover mover(
        [&](glm::vec3 from, glm::vec3 to) -> std::optional<CharacterMover::Contact> {
            auto hit = w.bullet.sweepClosest(shape, from, to, blocks);
            if (!hit)
                return std::nullopt;
            return CharacterMover::Contact{hit->fraction, hit->normal};
        },
        [&](glm::vec3 at) -> std::optional<CharacterMover::Push> {
            WorldShape placed = shape;
            placed.centre = at;
            auto push = w.bullet.deepestOverlap(slot, placed, blocks);
            if (!push)
                return std::nullopt;
            return CharacterMover::Push{push->normal, push->depth};
        },
        settings);
    MoveResult result;
    glm::vec3 end = mover.move(shape.centre, delta, result.flags);
    // The mover works with the capsule's centre while the pose holds the pivot, so only the
    // displacement is carried over. A centre going from (0, 1, 0) to (2, 1, 0) moves a pivot at
    // (0, 0, 0) to (2, 0, 0).
    pose.position += end - shape.centre;
    setPose(capsule, pose);
    result.position = pose.position;
    return result;
}

void PhysicsWorld::setTriggerHandler(TriggerHandler handler) {
    // Assigning a new handler during delivery would overwrite the one that is still running.
    ENGINE_ASSERT(impl_->delivering == 0, "the trigger handler can't be replaced from inside itself");
    impl_->handler = std::move(handler);
}

void PhysicsWorld::updateTriggers() {
    Impl& w = *impl_;
    ENGINE_ASSERT(
        w.delivering == 0,
        "updateTriggers can't run while trigger events are delivered; it runs once per physics step");
    w.nextPairs.clear();
    // No handler runs while contacts are being found, so the trigger list and the grid stay fixed
    // during this loop.
    for (std::uint32_t t : w.triggers) {
        const Role& tn = w.role[t];
        bool tBody = tn.body != BodyType::None;
        w.candidates.clear();
        // At least one side must have a body, and the two must not share a non-zero owner. For
        // triggers 2 and 5 the pair is kept when walking from 2 and skipped from 5, giving the
        // single key (2, 5).
        w.grid.query(w.cold[t].box, [&](std::uint32_t o, std::uint32_t) {
            const Role& on = w.role[o];
            // A pair of triggers is found once, from the lower slot.
            if (o == t || (on.trigger && o < t) || (!tBody && on.body == BodyType::None) ||
                (tn.owner != 0 && tn.owner == on.owner))
                return;
            w.candidates.push_back(o);
        });
        for (std::uint32_t o : w.candidates)
            if (w.shapesOverlap(t, o))
                w.nextPairs.push_back(pairKey(t, o));
    }
    // Candidates come in grid order, while the set operations below and later binary searches need
    // ascending keys.
    std::sort(w.nextPairs.begin(), w.nextPairs.end());

    std::vector<std::uint64_t> exits, stays;
    w.enters.clear();
    w.enterCursor = 0;
    // If the last pass had contacts A and B and this one has B and C, then A exits, C enters and B
    // stays.
    std::set_difference(w.pairs.begin(), w.pairs.end(), w.nextPairs.begin(), w.nextPairs.end(),
                        std::back_inserter(exits));
    std::set_difference(w.nextPairs.begin(), w.nextPairs.end(), w.pairs.begin(), w.pairs.end(),
                        std::back_inserter(w.enters));
    std::set_intersection(w.nextPairs.begin(), w.nextPairs.end(), w.pairs.begin(), w.pairs.end(),
                          std::back_inserter(stays));
    // Swapped before anything is told, so inContact() and switchOff() called from a handler work
    // on the new contacts.
    w.pairs.swap(w.nextPairs);

    // Ids are taken now: a slot freed and reused by the handler must not inherit these events.
    auto eventsOf = [&](const std::vector<std::uint64_t>& keys, TriggerPhase phase) {
        std::vector<TriggerEvent> events;
        events.reserve(keys.size());
        for (std::uint64_t key : keys)
            events.push_back({phase, w.idOf(triggerOf(key)), w.idOf(otherOf(key)), {}});
        return events;
    };
    auto exitEvents = eventsOf(exits, TriggerPhase::Exit);
    auto enterEvents = eventsOf(w.enters, TriggerPhase::Enter);
    auto stayEvents = eventsOf(stays, TriggerPhase::Stay);
    // An earlier handler may have removed a side, which fails the id check, or switched it off,
    // which took the pair out of pairs.
    auto stillOn = [&](const TriggerEvent& e) {
        return w.isLive(e.trigger) && w.isLive(e.other) && w.hasPair(pairKey(e.trigger.index, e.other.index));
    };
    // Exits check only that both ids are live, since their pairs have already left the list.
    for (const TriggerEvent& e : exitEvents)
        if (w.isLive(e.trigger) && w.isLive(e.other))
            w.emit(e);
    for (const TriggerEvent& e : enterEvents) {
        // Moved on before the call: if the handler switches this collider off, its enter counts as
        // told and an exit follows. Enters further on are still pending and get neither.
        ++w.enterCursor;
        if (stillOn(e))
            w.emit(e);
    }
    // Cleared before the stays, so that a collider switched off from a stay handler or after the
    // pass gets its exits told.
    w.enters.clear();
    w.enterCursor = 0;
    for (const TriggerEvent& e : stayEvents)
        if (stillOn(e))
            w.emit(e);
}

// Tries both orders, because the caller need not know which side is stored as the trigger. The
// answer reflects the last pass, less the contacts ended since by switching off or removing.
bool PhysicsWorld::inContact(ColliderId a, ColliderId b) const {
    const Impl& w = *impl_;
    if (!w.isLive(a) || !w.isLive(b))
        return false;
    return w.hasPair(pairKey(a.index, b.index)) || w.hasPair(pairKey(b.index, a.index));
}

} // namespace engine
