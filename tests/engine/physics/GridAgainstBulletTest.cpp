// Overlap queries and the trigger pass answer from the grid's own shape tests; casts and character moves
// answer from Bullet. Both must see the same volumes: here the world's overlap sphere is held against
// Bullet's contact test of a sphere with each collider, on random boxes, spheres and capsules (rotated,
// scaled unevenly, offset from their pivots).
#include "engine/physics/BulletSceneInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldShape.h"
#include "tests/engine/physics/Colliders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace engine {
namespace {

using namespace engine::testing;

// Bullet rounds box edges by its collision margin and stops its contact search within a small
// tolerance: a sphere whose answer would change within this distance of its radius is not compared.
constexpr float kBand = 0.05f; // [Units: metres]

TEST(GridAgainstBullet, SphereOverlapsAgreeWithBulletsContactTest) {
    std::mt19937 rng(2718);
    std::uniform_real_distribution<float> pos(-12, 12), unit(0, 1), angle(0, 6.2831853f);
    auto rotation = [&] {
        return glm::angleAxis(angle(rng),
                              glm::normalize(glm::vec3(unit(rng) - 0.5f, unit(rng), unit(rng) - 0.5f)));
    };

    PhysicsWorld world(PhysicsWorld::Settings{3.0f});
    BulletScene bullet;
    std::vector<ColliderId> ids;
    std::vector<WorldShape> shapes;
    for (std::uint32_t i = 0; i < 180; ++i) {
        ColliderDesc d = i % 3 == 0 ? box({0.2f + 3 * unit(rng), 0.2f + 2 * unit(rng), 0.2f + 3 * unit(rng)})
                         : i % 3 == 1 ? sphere(0.1f + 1.5f * unit(rng))
                                      : capsule(0.1f + unit(rng), 0.5f + 4 * unit(rng), int(i / 3) % 3);
        d.center = glm::vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
        const Pose p = at({pos(rng), 3 * unit(rng), pos(rng)}, rotation(),
                          glm::vec3(0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)));
        ids.push_back(world.add(d, p));
        shapes.push_back(WorldShape::make(d, p));
        bullet.add(i, shapes.back(), true);
    }
    const std::uint32_t probe = std::uint32_t(shapes.size());
    WorldShape probeShape;
    probeShape.kind = ColliderShape::Sphere;
    probeShape.radius = 1;
    bullet.add(probe, probeShape, false);

    std::vector<ColliderId> found;
    int agreedIn = 0, agreedOut = 0, skipped = 0;
    for (int q = 0; q < 250; ++q) {
        const glm::vec3 centre{pos(rng), 4 * unit(rng) - 0.5f, pos(rng)};
        const float radius = 0.05f + 3 * unit(rng);
        world.overlapSphere(centre, radius, QueryFilter{}, found);
        // The probe is rebuilt at this radius: Bullet keeps a shape's dimensions.
        probeShape.centre = centre;
        probeShape.radius = radius;
        bullet.reshape(probe, probeShape);
        for (std::uint32_t i = 0; i < probe; ++i) {
            const bool clearlyIn = shapes[i].overlapsSphere(centre, std::max(radius - kBand, 0.0f));
            const bool clearlyOut = !shapes[i].overlapsSphere(centre, radius + kBand);
            if (!clearlyIn && !clearlyOut) {
                ++skipped;
                continue;
            }
            const bool byGrid = std::find(found.begin(), found.end(), ids[i]) != found.end();
            const bool byBullet = bullet.overlapping(probe, probeShape, i, shapes[i]);
            ASSERT_EQ(byGrid, clearlyIn)
                << "query " << q << " collider " << i << ": the grid lost a candidate";
            ASSERT_EQ(byBullet, clearlyIn) << "query " << q << " collider " << i << " ("
                                           << (shapes[i].kind == ColliderShape::Box      ? "box"
                                               : shapes[i].kind == ColliderShape::Sphere ? "sphere"
                                                                                         : "capsule")
                                           << "): the grid says " << byGrid << ", Bullet says " << byBullet;
            (clearlyIn ? agreedIn : agreedOut) += 1;
        }
    }
    // Enough of both answers, and few left out, for the comparison to mean something.
    EXPECT_GT(agreedIn, 1000);
    EXPECT_GT(agreedOut, 10000);
    EXPECT_LT(skipped, (agreedIn + agreedOut) / 20);
}

} // namespace
} // namespace engine
