#pragma once

// Used only inside engine/physics: Bullet types appear here.

#include "engine/physics/WorldShape.h"

#include <btBulletCollisionCommon.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The Bullet half of a PhysicsWorld: one collision object per collider slot in a btCollisionWorld with a
// dbvt broadphase and no pair cache (contacts are asked for, never kept), plus the casts and contact
// tests that need Bullet's narrowphase. Poses are pushed lazily: markMoved() only flags a slot, and
// sync() reads the flagged slots' shapes from the world and brings them into the broadphase, so
// colliders that move every step cost one flag here until a cast needs them. Objects switched on join
// the broadphase lazily too, in sync(): its tree takes one object at a time next to the nearest one it
// holds, so objects added in the order they stand (a loaded scene, row by row) would make a chain as
// deep as their number; sync() adds them spread out and rebuilds the tree after a large batch.
class BulletScene {
public:
    // Whether a slot takes part in a cast or contact test; called during the Bullet query.
    using SlotFilter = std::function<bool(std::uint32_t slot)>;
    // The slot's current shape and pose, kept by the owning world.
    using ShapeOf = std::function<const WorldShape&(std::uint32_t slot)>;

    struct Hit {
        std::uint32_t slot = 0;
        float fraction = 0; // along from..to
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f}; // out of the hit collider
    };
    struct Push {
        glm::vec3 normal{0.0f}; // direction that separates the tested shape from what it overlaps
        float depth = 0;        // [Units: metres]
    };

    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    void add(std::uint32_t slot, const WorldShape& shape, bool active);
    void remove(std::uint32_t slot);
    // A slot switched on is flagged as moved: its pose may have changed while it was off.
    void setActive(std::uint32_t slot, bool active);
    void markMoved(std::uint32_t slot);
    void reshape(std::uint32_t slot, const WorldShape& shape); // new dimensions
    void sync(const ShapeOf& shapeOf);

    // Bounds of every active object, after sync(); empty when there is none.
    std::optional<Aabb> bounds() const;

    // After sync().
    std::optional<Hit> rayClosest(glm::vec3 from, glm::vec3 to, const SlotFilter& accept) const;
    // `moving` gives the swept shape (sphere or capsule) and its rotation; its centre is ignored.
    std::optional<Hit> sweepClosest(const WorldShape& moving, glm::vec3 from, glm::vec3 to,
                                    const SlotFilter& accept) const;
    void sweepAll(const WorldShape& moving, glm::vec3 from, glm::vec3 to, const SlotFilter& accept,
                  std::vector<Hit>& out) const;
    // The deepest overlap of slot's shape placed at `at` with any accepted active object, after sync().
    // Leaves the slot flagged as moved.
    std::optional<Push> deepestOverlap(std::uint32_t slot, const WorldShape& at, const SlotFilter& accept);
    // Exact overlap (touching counts) of two slots placed as given; needs no sync().
    bool overlapping(std::uint32_t a, const WorldShape& atA, std::uint32_t b, const WorldShape& atB);

private:
    struct Body {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        bool active = false;  // wanted in the broadphase
        bool inWorld = false; // in it now
    };
    void join(); // brings the objects switched on since the last sync() into the broadphase

    static std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s);
    static btTransform transformOf(const WorldShape& s);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlappingPairCache> pairCache_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;
    std::vector<Body> bodies_;        // by slot
    std::vector<std::uint8_t> moved_; // by slot: pose changed since the last sync
    std::vector<std::uint32_t> movedList_;
    std::vector<std::uint8_t> joining_; // by slot: listed in joinList_ (slots, not bodies: a reused slot
                                        // is listed once)
    std::vector<std::uint32_t> joinList_;
    std::size_t active_ = 0;
};

} // namespace engine
