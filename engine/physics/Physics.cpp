#include "engine/physics/Physics.h"

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <memory>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kMovedBeforeSync = 1024;

void deliver(const TriggerEvent& e);

struct State {
    State() : world(std::make_unique<PhysicsWorld>()) { world->setTriggerHandler(deliver); }

    std::unique_ptr<PhysicsWorld> world;
    // A registered collider with its id in the collision world: placing an entity's colliders reads only
    // its record.
    struct Registered {
        Collider* collider;
        ColliderId id;
    };
    // By the entity's object slot index: its registered colliders, the id it was last listed in `moved`
    // under with the sync round that listing is for, and how many colliders its descendants have
    // registered, counted into the ancestors of the parent named by `countedUnder` (kept only while the
    // entity has colliders on it or below it). One record, so that the pose listener and the sync read
    // one place per entity, and the sync skips subtrees without colliders.
    struct EntitySlot {
        std::vector<Registered> colliders;
        ObjectId listedAs;
        std::uint64_t listedFor = 0;
        int below = 0;
        ObjectId countedUnder;
    };
    std::vector<EntitySlot> byEntity;
    std::vector<ObjectId> moved; // entities whose transforms changed since the last sync, each once
    // The entity with colliders on it and none below it that moved last: its colliders are placed when
    // another entity moves or at the sync, while its transform is still at hand and once for the changes
    // it makes in a row (a position, then a rotation).
    ObjectId placing;
    std::vector<ObjectId> syncing; // the list sync() walks; kept for its capacity
    std::uint64_t syncStamp = 0;
    std::size_t changes = 0;   // transform changes heard since the last sync
    std::size_t colliders = 0; // registered now
};
// Never destroyed: the world's entities, torn down at program exit after the statics made later than
// it, still detach their colliders from here.
State& state() {
    static State* s = new State;
    return *s;
}
const bool registered = (Reset::add([] { state() = State{}; }), true);

std::uint64_t keyOf(const Entity& e) {
    return (std::uint64_t(e.id().index) << 32) | e.id().generation;
}

Collider* colliderOf(ColliderId id) {
    return static_cast<Collider*>(state().world->user(id));
}

// Both sides of a contact change hear of it, except a side that is going away. A side whose collider
// went away while the other side was being told is not told afterwards.
void deliver(const TriggerEvent& e) {
    PhysicsWorld& w = *state().world;
    Collider* trigger = colliderOf(e.trigger);
    Collider* other = colliderOf(e.other);
    auto stillMeant = [&] {
        return w.contains(e.trigger) && w.contains(e.other) &&
               (e.phase == TriggerPhase::Exit || w.inContact(e.trigger, e.other));
    };
    if (e.switchedOff != e.trigger)
        trigger->entity().sendTrigger(e.phase, *other);
    if (e.switchedOff != e.other && (!e.switchedOff.isNull() || stillMeant()))
        other->entity().sendTrigger(e.phase, *trigger);
}

bool hasColliders(const State& s, std::uint32_t entity) {
    return entity < s.byEntity.size() && !s.byEntity[entity].colliders.empty();
}

State::EntitySlot& slotOf(State& s, const Entity& e) {
    const std::uint32_t index = e.id().index;
    if (index >= s.byEntity.size())
        s.byEntity.resize(std::size_t(index) + 1);
    return s.byEntity[index];
}

Entity* parentOf(const Entity& e) {
    Transform* parent = e.transform().parent();
    return parent ? &parent->entity() : nullptr;
}

// Adds `count` to the descendant counts of `from` and of each of its ancestors.
void countBelow(State& s, Entity* from, int count) {
    for (Entity* e = from; e; e = parentOf(*e))
        slotOf(s, *e).below += count;
}

ObjectId parentId(const Entity& e) {
    const Entity* parent = parentOf(e);
    return parent ? parent->id() : ObjectId{};
}

// A collider registered on `entity` (+1) or gone from it (-1): its ancestors count it below them.
void countCollider(State& s, Entity& entity, int change) {
    slotOf(s, entity).countedUnder = parentId(entity);
    countBelow(s, parentOf(entity), change);
}

// A re-parented entity's colliders, its own and those below it, move from the counts of its old
// ancestors to those of its new ones. Every change of parent reaches the pose listener, which calls this.
void recount(State& s, Entity& entity) {
    const State::EntitySlot& slot = slotOf(s, entity);
    const int total = int(slot.colliders.size()) + slot.below;
    const ObjectId now = parentId(entity);
    if (total == 0 || slot.countedUnder == now)
        return;
    // Only entities are parents.
    countBelow(s, static_cast<Entity*>(Object::resolve(slot.countedUnder)), -total);
    slotOf(s, entity).countedUnder = now;
    countBelow(s, parentOf(entity), total);
}

void placePending(State& s) {
    const ObjectId id = std::exchange(s.placing, ObjectId{});
    auto* e = static_cast<Entity*>(Object::resolve(id)); // only entities wait here
    if (!e || id.index >= s.byEntity.size() || s.byEntity[id.index].colliders.empty())
        return;
    const Transform& t = e->transform();
    const Pose pose{t.position(), t.rotation(), t.lossyScale()};
    for (const State::Registered& r : s.byEntity[id.index].colliders)
        s.world->setPose(r.id, pose);
}

void onTransformChanged(Transform& changed) {
    State& s = state();
    if (s.colliders == 0)
        return;
    const ObjectId id = changed.entity().id();
    // Nothing below it to move, or already listed for the coming sync.
    if (changed.childCount() == 0 && !hasColliders(s, id.index))
        return;
    recount(s, changed.entity());
    State::EntitySlot& slot = slotOf(s, changed.entity());
    if (slot.below == 0) {
        if (slot.colliders.empty())
            return;
        if (s.placing != id) {
            placePending(s);
            s.placing = id;
        }
    } else if (slot.listedAs != id || slot.listedFor != s.syncStamp + 1) {
        slot.listedAs = id;
        slot.listedFor = s.syncStamp + 1;
        s.moved.push_back(id);
    }
    // Steps and queries sync; without them (a paused game) the collision world still follows, now and
    // then.
    if (++s.changes >= kMovedBeforeSync + 4 * s.colliders)
        Physics::sync();
}

void install() {
    static const bool installed = [] {
        Transform::setChangeListener(&onTransformChanged);
        World::get().addSystem(FramePhase::PhysicsStep, [] { Physics::step(); });
        return true;
    }();
    (void)installed;
    (void)registered;
}

// `visit` must not register or unregister colliders.
template <class Visit>
void eachColliderBelow(Entity& root, Visit&& visit) {
    const State& s = state();
    const std::uint32_t index = root.id().index;
    if (index >= s.byEntity.size())
        return;
    for (const State::Registered& r : s.byEntity[index].colliders)
        visit(*r.collider);
    if (s.byEntity[index].below == 0)
        return;
    for (Transform* child : root.transform().children())
        eachColliderBelow(child->entity(), visit);
}

bool live(const Component* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroying();
}

std::optional<Physics::Hit> hitOf(const std::optional<RayHit>& hit) {
    if (!hit)
        return std::nullopt;
    return Physics::Hit{colliderOf(hit->collider), hit->point, hit->normal, hit->distance};
}

} // namespace

PhysicsWorld& Physics::world() {
    return *state().world;
}

void Physics::attach(Collider& collider) {
    install();
    State& s = state();
    collider.id_ = s.world->add(collider.describe(), collider.pose());
    ++s.colliders;
    slotOf(s, collider.entity()).colliders.push_back({&collider, collider.id_});
    countCollider(s, collider.entity(), 1);
}

void Physics::detach(Collider& collider) {
    if (collider.id_.isNull())
        return;
    State& s = state();
    ColliderId id = collider.id_;
    collider.id_ = {};
    --s.colliders;
    std::erase_if(slotOf(s, collider.entity()).colliders,
                  [&](const State::Registered& r) { return r.collider == &collider; });
    countCollider(s, collider.entity(), -1);
    s.world->remove(id);
}

void Physics::reshape(Collider& collider) {
    PhysicsWorld& w = *state().world;
    w.setDesc(collider.id_, collider.describe());
    w.setPose(collider.id_, collider.pose());
}

void Physics::bodiesChanged(Entity& entity) {
    PhysicsWorld& w = *state().world;
    // A changed description can end trigger contacts, whose handlers may add or remove colliders.
    std::vector<Collider*> below;
    eachColliderBelow(entity, [&](Collider& c) { below.push_back(&c); });
    for (Collider* c : below)
        if (!c->id_.isNull())
            w.setDesc(c->id_, c->describe());
}

void Physics::describeBody(const Entity& entity, ColliderDesc& desc) {
    for (const Entity* e = &entity; e;
         e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr) {
        if (live(e->getComponent<CharacterController>())) {
            desc.body = BodyType::Character;
            desc.owner = keyOf(*e);
            return;
        }
        if (const RigidBody* body = e->getComponent<RigidBody>(); live(body)) {
            desc.body = body->isKinematic() ? BodyType::Kinematic : BodyType::Dynamic;
            desc.owner = keyOf(*e);
            return;
        }
    }
    desc.body = BodyType::None;
    desc.owner = keyOf(entity);
}

std::uint64_t Physics::ownerOf(const Entity& entity) {
    ColliderDesc d;
    describeBody(entity, d);
    return d.owner;
}

void Physics::sync() {
    State& s = state();
    s.changes = 0;
    placePending(s);
    if (s.moved.empty())
        return;
    s.syncing.swap(s.moved);
    std::uint64_t stamp = ++s.syncStamp;
    for (ObjectId id : s.syncing) {
        auto* e = static_cast<Entity*>(Object::resolve(id)); // only entities are listed
        if (!e)
            continue;
        eachColliderBelow(*e, [&](Collider& c) {
            if (c.syncStamp_ == stamp)
                return;
            c.syncStamp_ = stamp;
            s.world->setPose(c.id_, c.pose());
        });
    }
    s.syncing.clear();
}

void Physics::step() {
    sync();
    state().world->updateTriggers();
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 centre, float radius, std::uint32_t mask,
                                              bool hitTriggers) {
    std::vector<Collider*> found;
    overlapSphere(centre, radius, found, mask, hitTriggers);
    return found;
}

void Physics::overlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& out, std::uint32_t mask,
                            bool hitTriggers) {
    sync();
    QueryFilter filter;
    filter.mask = mask;
    filter.hitTriggers = hitTriggers;
    // Kept between calls: the query calls out to nothing, so one buffer serves every caller.
    static std::vector<ColliderId> ids;
    state().world->overlapSphere(centre, radius, filter, ids);
    out.clear();
    for (ColliderId id : ids)
        out.push_back(colliderOf(id));
}

std::optional<Physics::Hit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             const QueryFilter& filter) {
    sync();
    return hitOf(state().world->raycast(origin, direction, maxDistance, filter));
}

std::optional<Physics::Hit> Physics::raycast(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    return raycast(ray.origin, ray.direction, maxDistance, filter);
}

std::optional<Physics::Hit> Physics::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance, const QueryFilter& filter) {
    sync();
    return hitOf(state().world->sphereCast(origin, radius, direction, maxDistance, filter));
}

std::vector<Physics::Hit> Physics::sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                 float maxDistance, const QueryFilter& filter) {
    sync();
    std::vector<Hit> hits;
    for (const RayHit& h : state().world->sphereCastAll(origin, radius, direction, maxDistance, filter))
        hits.push_back({colliderOf(h.collider), h.point, h.normal, h.distance});
    return hits;
}

} // namespace engine
