/*
 * Keeps a Bullet collision object for each occupied slot and answers ray, sweep and contact
 * questions against them. Switching a slot off acts at once, while switching on and moving only
 * fill lists. sync() works these off in a fixed order: poses first, then newly active objects join
 * the broadphase, then the trees are tidied. The callback structs filter candidates by slot and
 * turn Bullet's results into Hit and Push.
 */
#include "engine/core/Assert.h"
#include "engine/physics/BulletSceneInternal.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace engine {

namespace {
// Bullet's usual margin; boxes keep their outer faces, only corners round by this much.
constexpr btScalar kBoxMargin = 0.04f;

btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// add() stores the slot as the object's user index; this reads it back.
std::uint32_t slotOf(const btCollisionObject* object) {
    return std::uint32_t(object->getUserIndex());
}
std::uint32_t slotOf(const btBroadphaseProxy* proxy) {
    return slotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    explicit ClosestRay(const BulletScene::SlotFilter& filter) : accept(filter) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; // exact to 1e-5 m on our shapes
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(slotOf(proxy)); }
    // Lowering the closest fraction narrows the rest of the search, so the last result stored is
    // the nearest one.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // An object-space normal is only rotated into the world; a direction takes no translation.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const BulletScene::SlotFilter& accept;
    btVector3 normal{0, 0, 0};
};

// Reports every hit the sweep runs into; contacts the motion moves away from (or slides along) are not
// hits, so a shape resting against a wall can leave it.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const BulletScene::SlotFilter& filter, const btVector3& motion)
        : accept(filter), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(slotOf(proxy)); }
    // Example: for motion (1, 0, 0), a wall with normal (-1, 0, 0) gives -1 and counts, while a
    // floor with normal (0, 1, 0) gives 0 and does not. Zero motion gives 0 for every normal, so
    // it hits nothing.
    bool facing(const btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace,
                btVector3& normal) const {
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return normal.dot(motion) < 0;
    }
    BulletScene::Hit hitOf(const btCollisionWorld::LocalConvexResult& r, const btVector3& normal) const {
        return {slotOf(r.m_hitCollisionObject), float(r.m_hitFraction), toGlm(r.m_hitPointLocal),
                glm::normalize(toGlm(normal))};
    }
    const BulletScene::SlotFilter& accept;
    btVector3 motion;
};

struct ClosestSweep final : SweepCollector {
    using SweepCollector::SweepCollector;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal;
        // Returning the fraction unchanged leaves the search range as it was, so a rejected
        // contact cannot hide a real hit farther along.
        if (!facing(r, normalInWorldSpace, normal))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = hitOf(r, normal);
        return r.m_hitFraction;
    }
    std::optional<BulletScene::Hit> hit;
};

struct AllSweep final : SweepCollector {
    AllSweep(const BulletScene::SlotFilter& filter, const btVector3& motion,
             std::vector<BulletScene::Hit>& hits)
        : SweepCollector(filter, motion), out(hits) {}
    // Hits are appended in the order Bullet finds them, not sorted by fraction, and what the
    // caller's vector already holds stays.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal;
        if (facing(r, normalInWorldSpace, normal))
            out.push_back(hitOf(r, normal));
        return m_closestHitFraction; // unchanged: every object along the way is reported
    }
    std::vector<BulletScene::Hit>& out;
};

struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    DeepestContact(const BulletScene::SlotFilter& filter, const btCollisionObject* tested)
        : accept(filter), self(tested) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(slotOf(proxy)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet gives penetration as a negative distance: -0.02 becomes a depth of 0.02. The
        // deepest depth starts at 0 and the test is strict, so mere touching is no overlap here,
        // unlike in AnyContact.
        btScalar depth = -cp.getDistance();
        if (depth > deepest.depth) {
            // The normal points from the second object toward the first.
            btVector3 n = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            deepest = {glm::normalize(toGlm(n)), float(depth)};
            found = true;
        }
        return 0;
    }
    const BulletScene::SlotFilter& accept;
    const btCollisionObject* self;
    BulletScene::Push deepest;
    bool found = false;
};

struct AnyContact final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // One point at or below zero distance is enough; later points cannot undo it.
        touching = touching || cp.getDistance() <= 0;
        return 0;
    }
    bool touching = false;
};
} // namespace

// Later parts take raw pointers to earlier ones, so the members must stay declared in this order,
// which also destroys the world before what it points to.
BulletScene::BulletScene()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      pairCache_(std::make_unique<btNullPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(pairCache_.get())),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), configuration_.get())) {
    // Pairs are never read: skip the tree walk that would look for them on every re-insertion.
    broadphase_->m_deferedcollide = true;
}

// bodies_ is declared after world_ and so is destroyed before it. The objects must leave the world
// here, or the world's destructor would reach freed ones.
BulletScene::~BulletScene() {
    for (Body& b : bodies_)
        if (b.inWorld)
            world_->removeCollisionObject(b.object.get());
}

std::unique_ptr<btCollisionShape> BulletScene::makeShape(const WorldShape& s) {
    switch (s.kind) {
    case ColliderShape::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
        // Bullet insets a box's core by the margin, so a margin above the smallest half extent
        // would turn the core negative. A half extent of 0.01 therefore gets a margin of 0.01
        // instead of 0.04.
        float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        box->setMargin(std::min(kBoxMargin, btScalar(smallest)));
        return box;
    }
    case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Capsule:
        // Bullet's capsule height is the distance between the cap centres, without the caps:
        // radius 0.5 and halfSegment 0.5 give height 1 and a capsule 2 long. The default case is
        // the Y axis.
        switch (s.direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
        default:
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        }
    }
    return nullptr;
}

btTransform BulletScene::transformOf(const WorldShape& s) {
    // Bullet's quaternion constructor takes w last, so the components are passed one by one.
    return btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w), toBt(s.centre));
}

void BulletScene::add(std::uint32_t slot, const WorldShape& shape, bool active) {
    if (slot >= bodies_.size()) {
        // Growing may move the Body entries, but Bullet holds pointers to the heap objects behind
        // them, which stay where they are. The three arrays must keep the same length.
        bodies_.resize(std::size_t(slot) + 1);
        moved_.resize(bodies_.size(), 0);
        joining_.resize(bodies_.size(), 0);
    }
    Body& b = bodies_[slot];
    ENGINE_ASSERT(!b.object, "slot already has a collision object");
    b.shape = makeShape(shape);
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.shape.get());
    b.object->setUserIndex(int(slot));
    b.object->setWorldTransform(transformOf(shape));
    // A new body starts inactive, so this queues it when it is wanted and does nothing otherwise.
    setActive(slot, active);
}

// The object leaves the world before it is freed. Clearing moved_ makes sync() skip the slot's old
// entry instead of asking for its shape. joining_ is left set because the slot is still in
// joinList_; if it is reused before the next sync(), that entry serves the new body.
void BulletScene::remove(std::uint32_t slot) {
    setActive(slot, false);
    bodies_[slot] = Body{};
    moved_[slot] = 0;
}

void BulletScene::setActive(std::uint32_t slot, bool active) {
    Body& b = bodies_[slot];
    if (active == b.active)
        return;
    b.active = active;
    if (active) {
        // A slot switched off and on again while it waits is still listed, hence the joining_
        // check.
        if (!b.inWorld && !joining_[slot]) {
            joining_[slot] = 1;
            joinList_.push_back(slot);
        }
        markMoved(slot);
        ++active_;
    } else {
        if (b.inWorld)
            world_->removeCollisionObject(b.object.get());
        b.inWorld = false;
        --active_;
    }
}

void BulletScene::join() {
    if (joinList_.empty())
        return;
    // Every step of a large prime through the list lands far from the last one: no run of neighbours
    // goes in one after another.
    const std::size_t n = joinList_.size();
    // A prime stride that does not divide n visits each entry exactly once. For n = 300 it is 101,
    // giving 0, 101, 202, 3, 104 and so on. For n = 202, which 101 divides, it falls back to 1, as
    // it does for lists of up to 101.
    const std::size_t stride = n > 7919 && n % 7919 != 0 ? 7919 : n > 101 && n % 101 != 0 ? 101 : 1;
    for (std::size_t i = 0, at = 0; i < n; ++i, at = (at + stride) % n) {
        const std::uint32_t slot = joinList_[at];
        joining_[slot] = 0;
        Body& b = bodies_[slot];
        // A slot may have been switched off or removed since it was listed; then only its entry is
        // dropped.
        if (b.active && !b.inWorld) {
            world_->addCollisionObject(b.object.get());
            b.inWorld = true;
        }
    }
    joinList_.clear();
    if (n >= 256)
        broadphase_->m_sets[0].optimizeTopDown();
}

void BulletScene::markMoved(std::uint32_t slot) {
    if (!moved_[slot]) {
        moved_[slot] = 1;
        movedList_.push_back(slot);
    }
}

// The object is out of the broadphase during the swap and, if it was active, rejoins at the next
// sync() with bounds of the new shape. It is pointed at the new shape before the assignment frees
// the old one.
void BulletScene::reshape(std::uint32_t slot, const WorldShape& shape) {
    Body& b = bodies_[slot];
    bool wasIn = b.active;
    setActive(slot, false);
    auto rebuilt = makeShape(shape);
    b.object->setCollisionShape(rebuilt.get());
    b.shape = std::move(rebuilt);
    b.object->setWorldTransform(transformOf(shape));
    setActive(slot, wasIn);
}

void BulletScene::sync(const ShapeOf& shapeOf) {
    // An empty list also means nothing waits to join, since switching a slot on always flags it as
    // moved too.
    if (movedList_.empty())
        return;
    for (std::uint32_t slot : movedList_) {
        // remove() clears the flag but leaves the entry, so a reused slot can be listed twice. The
        // first entry does the work and clears the flag, and the second is skipped here.
        if (!moved_[slot])
            continue;
        moved_[slot] = 0;
        Body& b = bodies_[slot];
        b.object->setWorldTransform(transformOf(shapeOf(slot)));
        // An object not yet in the world has no broadphase entry to update; join() adds it below
        // with the pose just set.
        if (b.inWorld)
            world_->updateSingleAabb(b.object.get());
    }
    movedList_.clear();
    join();
    // The broadphase's own upkeep runs only in its pair search, which we never call.
    broadphase_->m_sets[0].optimizeIncremental(1);
    broadphase_->m_sets[1].optimizeIncremental(1 + broadphase_->m_sets[1].m_leaves / 100);
}

std::optional<Aabb> BulletScene::bounds() const {
    // An empty broadphase would still give a box, at the origin, so the count decides.
    if (active_ == 0)
        return std::nullopt;
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    return Aabb{toGlm(lo), toGlm(hi)};
}

std::optional<BulletScene::Hit> BulletScene::rayClosest(glm::vec3 from, glm::vec3 to,
                                                        const SlotFilter& accept) const {
    ClosestRay ray(accept);
    world_->rayTest(toBt(from), toBt(to), ray);
    if (!ray.hasHit())
        return std::nullopt;
    // The hit point follows from the fraction: from x = 0 to x = 10 with f = 0.25 it lies at x =
    // 2.5.
    float f = float(ray.m_closestHitFraction);
    return Hit{slotOf(ray.m_collisionObject), f, from + (to - from) * f, glm::normalize(toGlm(ray.normal))};
}

std::optional<BulletScene::Hit> BulletScene::sweepClosest(const WorldShape& moving, glm::vec3 from,
                                                          glm::vec3 to, const SlotFilter& accept) const {
    auto shape = makeShape(moving);
    // Both transforms share the rotation of `moving`, so the shape only translates. Its own centre
    // is overwritten by the two origins.
    btTransform start = transformOf(moving), end = start;
    start.setOrigin(toBt(from));
    end.setOrigin(toBt(to));
    ClosestSweep sweep(accept, toBt(to - from));
    world_->convexSweepTest(static_cast<const btConvexShape*>(shape.get()), start, end, sweep);
    return sweep.hit;
}

void BulletScene::sweepAll(const WorldShape& moving, glm::vec3 from, glm::vec3 to, const SlotFilter& accept,
                           std::vector<Hit>& out) const {
    auto shape = makeShape(moving);
    btTransform start = transformOf(moving), end = start;
    start.setOrigin(toBt(from));
    end.setOrigin(toBt(to));
    AllSweep sweep(accept, toBt(to - from), out);
    world_->convexSweepTest(static_cast<const btConvexShape*>(shape.get()), start, end, sweep);
}

std::optional<BulletScene::Push> BulletScene::deepestOverlap(std::uint32_t slot, const WorldShape& at,
                                                             const SlotFilter& accept) {
    Body& b = bodies_[slot];
    b.object->setWorldTransform(transformOf(at));
    // Only an object in the world has a broadphase entry to refresh.
    if (b.inWorld)
        world_->updateSingleAabb(b.object.get());
    // The object now stands at a trial pose; flagging it makes the next sync() put back the pose
    // the owning world keeps.
    markMoved(slot);
    DeepestContact contact(accept, b.object.get());
    world_->contactTest(b.object.get(), contact);
    if (!contact.found)
        return std::nullopt;
    return contact.deepest;
}

bool BulletScene::overlapping(std::uint32_t a, const WorldShape& atA, std::uint32_t b,
                              const WorldShape& atB) {
    btCollisionObject* objectA = bodies_[a].object.get();
    btCollisionObject* objectB = bodies_[b].object.get();
    objectA->setWorldTransform(transformOf(atA));
    objectB->setWorldTransform(transformOf(atB));
    AnyContact contact;
    // Tests this pair directly, without the broadphase, so inactive slots and those still waiting
    // to join work too.
    world_->contactPairTest(objectA, objectB, contact);
    return contact.touching;
}

} // namespace engine
