#include "engine/physics/Physics.h"

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

constexpr std::size_t kMovedBeforeSync = 1024;

void deliver(const TriggerEvent& e);

struct State {
    State() : world(std::make_unique<PhysicsWorld>()) { world->setTriggerHandler(deliver); }

    std::unique_ptr<PhysicsWorld> world;
    std::vector<ObjectId> moved; // entities whose transforms changed since the last sync
    std::uint64_t syncStamp = 0;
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
    return static_cast<Collider*>(state().world->desc(id).user);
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

void onTransformChanged(Transform& changed) {
    State& s = state();
    if (s.colliders == 0)
        return;
    s.moved.push_back(changed.entity().id());
    // Steps and queries drain the list; without them (a paused game) it must not grow for ever.
    if (s.moved.size() >= kMovedBeforeSync + 4 * s.colliders)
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

template <class Visit>
void eachEntityBelow(Entity& root, Visit&& visit) {
    visit(root);
    for (Transform* child : root.transform().children())
        eachEntityBelow(child->entity(), visit);
}

template <class Visit>
void eachColliderBelow(Entity& root, Visit&& visit) {
    eachEntityBelow(root, [&](Entity& e) {
        for (const auto& c : e.components())
            if (auto* collider = dynamic_cast<Collider*>(c.get());
                collider && !collider->colliderId().isNull())
                visit(*collider);
    });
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
}

void Physics::detach(Collider& collider) {
    if (collider.id_.isNull())
        return;
    State& s = state();
    ColliderId id = collider.id_;
    collider.id_ = {};
    --s.colliders;
    s.world->remove(id);
}

void Physics::reshape(Collider& collider) {
    PhysicsWorld& w = *state().world;
    w.setDesc(collider.id_, collider.describe());
    w.setPose(collider.id_, collider.pose());
}

void Physics::bodiesChanged(Entity& entity) {
    PhysicsWorld& w = *state().world;
    eachColliderBelow(entity, [&](Collider& c) { w.setDesc(c.id_, c.describe()); });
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
    if (s.moved.empty())
        return;
    std::vector<ObjectId> moved = std::move(s.moved);
    s.moved.clear();
    // An entity set several times since the last sync is walked once.
    auto order = [](ObjectId a, ObjectId b) {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    };
    std::sort(moved.begin(), moved.end(), order);
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    std::uint64_t stamp = ++s.syncStamp;
    for (ObjectId id : moved) {
        auto* e = dynamic_cast<Entity*>(Object::resolve(id));
        if (!e)
            continue;
        eachColliderBelow(*e, [&](Collider& c) {
            if (c.syncStamp_ == stamp)
                return;
            c.syncStamp_ = stamp;
            s.world->setPose(c.id_, c.pose());
        });
    }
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
