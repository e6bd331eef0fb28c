/*
 * Checks PhysicsWorld by itself, with no entities: overlap spheres, rays and sphere casts, their
 * filters, and the assertions on bad input. The tables put one collider into a fresh world and
 * hold the answer against numbers worked out by hand, while the longer tests change a world step
 * by step and query in between. Random overlaps are compared with WorldShape's own test in a plain
 * loop. Results are matched by the ids that add returned, and overlap results also by order, which
 * is the order of adding.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldShape.h"
#include "tests/engine/physics/Colliders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace engine {
namespace {

using namespace engine::testing;

// For casts without a limit on their reach.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares axis by axis, so a failure tells which component is off; the tolerance holds for each
// axis and not for the distance between the points.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- Overlap sphere ---

struct OverlapCase {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters and digits.
    const char* name;
    ColliderDesc desc;
    Pose pose;
    // The centre and radius of the query, not of the collider.
    glm::vec3 centre;
    float radius;
    bool expected;
};

class OverlapShapes : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapShapes, ExactVolumeDecides) {
    const OverlapCase& c = GetParam();
    PhysicsWorld world;
    ColliderId id = world.add(c.desc, c.pose);
    auto found = world.overlapSphere(c.centre, c.radius);
    // Compares the whole list, so an id reported twice fails as well.
    EXPECT_EQ(found, c.expected ? std::vector<ColliderId>{id} : std::vector<ColliderId>{});
}

ColliderDesc offsetSphere() {
    ColliderDesc d = sphere(0.5f);
    // Lies 2 above the pivot. Under a Y scale of 2 the centre goes to y = 4 and the radius to 1,
    // so the volume spans y 3 to 5 and a small probe at y = 2 misses it.
    d.center = {0, 2, 0};
    return d;
}

// Touching counts as overlap: spheres of radius 1 and 2 at distance 3 are found, and at 1.99 they
// are not. The corner cases need the exact shape: {2, 2, 0} lies 1.414 from the box's edge at {1,
// 1}, so 1.3 misses although the bounds overlap, and 1.5 hits. A capsule shorter than its two caps
// acts as a sphere: 2.9 less radius 1 leaves 1.9, within 2. The unevenly scaled sphere gets radius
// 3 on X too, so 3.5 less 3 is within 0.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapShapes,
    ::testing::Values(
        OverlapCase{"SphereTouching", sphere(1), at({3, 0, 0}), {0, 0, 0}, 2.0f, true},
        OverlapCase{"SphereApart", sphere(1), at({3, 0, 0}), {0, 0, 0}, 1.99f, false},
        OverlapCase{"BoxFace", box({2, 2, 2}), at({0, 0, 0}), {2.9f, 0, 0}, 2.0f, true},
        OverlapCase{"BoxCornerMissed", box({2, 2, 2}), at({0, 0, 0}), {2, 2, 0}, 1.3f, false},
        OverlapCase{"BoxCornerHit", box({2, 2, 2}), at({0, 0, 0}), {2, 2, 0}, 1.5f, true},
        // Turned 45 degrees, the box's corner reaches sqrt(2) along X.
        OverlapCase{"RotatedBoxCorner", box({2, 2, 2}), at({0, 0, 0}, yaw(45)), {2.3f, 0, 0}, 0.9f, true},
        OverlapCase{
            "RotatedBoxCornerMissed", box({2, 2, 2}), at({0, 0, 0}, yaw(45)), {0, 0, 2.3f}, 0.8f, false},
        OverlapCase{"BoxInsideQuery", box({0.2f, 0.2f, 0.2f}), at({1, 1, 1}), {0, 0, 0}, 3.0f, true},
        OverlapCase{"QueryInsideBox", box({10, 10, 10}), at({0, 0, 0}), {1, 1, 1}, 0.1f, true},
        // Capsule of radius 0.5 and height 3 along Y: caps centred at y = +-1.
        OverlapCase{"CapsuleSide", capsule(0.5f, 3), at({0, 0, 0}), {1.4f, 0.9f, 0}, 0.95f, true},
        OverlapCase{"CapsuleAboveCap", capsule(0.5f, 3), at({0, 0, 0}), {0, 2.6f, 0}, 1.0f, false},
        OverlapCase{"CapsuleCap", capsule(0.5f, 3), at({0, 0, 0}), {0, 2.4f, 0}, 1.0f, true},
        OverlapCase{"CapsuleAlongX", capsule(0.5f, 3, 0), at({0, 0, 0}), {2.4f, 0, 0}, 1.0f, true},
        OverlapCase{"CapsuleAlongZ", capsule(0.5f, 3, 2), at({0, 0, 0}), {2.4f, 0, 0}, 1.0f, false},
        OverlapCase{"ShortCapsuleIsSphere", capsule(1, 0.5f), at({0, 0, 0}), {0, 2.9f, 0}, 2.0f, true},
        // Scale multiplies size and centre offset; a sphere takes the largest axis.
        OverlapCase{"ScaledBox",
                    box({1, 1, 1}),
                    at({0, 0, 0}, glm::quat(1, 0, 0, 0), {4, 1, 1}),
                    {2.9f, 0, 0},
                    1.0f,
                    true},
        OverlapCase{"ScaledSphere",
                    sphere(1),
                    at({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 3, 1}),
                    {3.5f, 0, 0},
                    0.6f,
                    true},
        OverlapCase{"CentreOffset", offsetSphere(), at({5, 0, 0}), {5, 2, 0}, 0.1f, true},
        OverlapCase{"CentreOffsetScaled",
                    offsetSphere(),
                    at({5, 0, 0}, glm::quat(1, 0, 0, 0), {1, 2, 1}),
                    {5, 2, 0},
                    0.1f,
                    false},
        OverlapCase{"NegativeRadiusFindsNothing", sphere(1), at({0, 0, 0}), {0, 0, 0}, -1.0f, false}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// The four spheres all stand 1 from the origin, well inside a query of radius 2, so filters and
// state alone decide what is found.
TEST(OverlapSphere, FiltersByLayerTriggerOwnerAndState) {
    PhysicsWorld world;
    ColliderId a = world.add(sphere(0.5f, 3), at({1, 0, 0}));
    ColliderId b = world.add(trigger(sphere(0.5f, 4)), at({-1, 0, 0}));
    ColliderDesc owned = sphere(0.5f, 5);
    owned.owner = 77;
    ColliderId c = world.add(owned, at({0, 1, 0}));
    ColliderId off = world.add(sphere(0.5f, 3), at({0, -1, 0}));
    world.setEnabled(off, false);

    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2), (std::vector<ColliderId>{a, b, c}));
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2, 1u << 3), (std::vector<ColliderId>{a}));
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2, (1u << 4) | (1u << 5)), (std::vector<ColliderId>{b, c}));

    std::vector<ColliderId> out{a}; // cleared first
    QueryFilter solidOnly;
    solidOnly.hitTriggers = false;
    // Triggers off drops b, the owner drops c, and the last sphere is switched off, which leaves
    // a.
    solidOnly.ignoreOwner = 77;
    world.overlapSphere({0, 0, 0}, 2, solidOnly, out);
    EXPECT_EQ(out, (std::vector<ColliderId>{a}));

    world.setEnabled(off, true);
    world.remove(a);
    EXPECT_FALSE(world.contains(a));
    // Switching a collider back on doesn't make it younger: it keeps the place it got when it was
    // added.
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2), (std::vector<ColliderId>{b, c, off}));
}

TEST(OverlapSphere, ResultsKeepAgeOrderWhenSlotsAreReused) {
    PhysicsWorld world;
    ColliderId first = world.add(sphere(1), at({0, 0, 0}));
    ColliderId second = world.add(sphere(1), at({0, 0, 0}));
    world.remove(first);
    ColliderId third = world.add(sphere(1), at({0, 0, 0})); // takes the first's slot
    // The index alone can't name a collider, since a later one may get the same. The ids still
    // have to differ, so that an old one doesn't reach the newcomer.
    EXPECT_EQ(third.index, first.index);
    EXPECT_NE(third, first);
    // By slot the third would come first; by age it comes after the second.
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 1), (std::vector<ColliderId>{second, third}));
}

// Through the world's interface, against a brute-force loop over the same shapes: colliders of every
// kind moving across grid columns, a wide floor, some switched off.
TEST(OverlapSphere, MatchesBruteForceWhileEverythingMoves) {
    PhysicsWorld world(PhysicsWorld::Settings{2.5f});
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(-40, 40), unit(0, 1), angle(0, 6.2831853f);
    // The test's own copy of what the world was told. The plain loop reads it, so every change
    // below has to be made in both places.
    struct Item {
        ColliderId id;
        ColliderDesc desc;
        Pose pose;
    };
    std::vector<Item> items;
    for (int i = 0; i < 300; ++i) {
        ColliderDesc d = i % 3 == 0 ? box({0.5f + 2 * unit(rng), 0.5f + unit(rng), 0.5f + 2 * unit(rng)})
                         : i % 3 == 1
                             ? sphere(0.2f + unit(rng))
                             : capsule(0.2f + 0.5f * unit(rng), 1 + 2 * unit(rng), i % 5 == 0 ? 0 : 1);
        // Spreads the colliders over layers 0 to 3, so that the masks below have something to
        // leave out.
        d.layer = i % 4;
        Pose p = at({pos(rng), unit(rng) * 4, pos(rng)},
                    glm::angleAxis(angle(rng), glm::normalize(glm::vec3(unit(rng), 1, unit(rng)))));
        items.push_back({world.add(d, p), d, p});
    }
    // Far wider than the area the others move in, with its top at y = 0. It is added last and
    // never moved or switched off.
    ColliderDesc floorDesc = box({300, 1, 300});
    items.push_back({world.add(floorDesc, at({0, -0.5f, 0})), floorDesc, at({0, -0.5f, 0})});

    std::vector<ColliderId> got;
    for (int step = 0; step < 30; ++step) {
        // Stops one short of the end, which leaves out the floor.
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            Item& it = items[i];
            // Up to 2 along X and Z in a step, so colliders keep crossing from one grid column to
            // another.
            it.pose.position += glm::vec3(pos(rng), 0, pos(rng)) * 0.05f;
            world.setPose(it.id, it.pose);
            // Turns about one collider in forty on or off per step.
            if (rng() % 40 == 0) {
                it.desc.enabled = !it.desc.enabled;
                world.setEnabled(it.id, it.desc.enabled);
            }
        }
        for (int q = 0; q < 10; ++q) {
            glm::vec3 centre{pos(rng), unit(rng) * 3, pos(rng)};
            float radius = 0.5f + unit(rng) * 6;
            QueryFilter filter;
            // Odd queries take all layers, even ones layers 0 and 2. The floor is on layer 0, so
            // both masks accept it.
            filter.mask = q % 2 ? kAllLayers : 0b0101u;
            world.overlapSphere(centre, radius, filter, got);
            // Filled in the order of adding, which is also the order the world must answer in, so
            // the lists are compared without sorting.
            std::vector<ColliderId> expected;
            for (const Item& it : items)
                if (it.desc.enabled && (filter.mask & (1u << it.desc.layer)) &&
                    WorldShape::make(it.desc, it.pose).overlapsSphere(centre, radius))
                    expected.push_back(it.id);
            ASSERT_EQ(got, expected) << "step " << step << " query " << q;
        }
    }
}

// --- Ray casts ---

struct RayCase {
    const char* name;
    ColliderDesc desc;
    Pose pose;
    glm::vec3 origin, direction;
    // Measured in world units whatever the length of the direction: the case with direction {2, 0,
    // 0} still expects 9.2.
    float distance;
    glm::vec3 point, normal;
};

class RayShapes : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayShapes, ClosestHitHasPointNormalAndDistance) {
    const RayCase& c = GetParam();
    PhysicsWorld world;
    ColliderId id = world.add(c.desc, c.pose);
    auto hit = world.raycast(c.origin, c.direction, 100);
    // Stops the test on a miss, since the lines below read the hit.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, id);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    expectNear(hit->point, c.point, 1e-3f);
    expectNear(hit->normal, c.normal, 1e-3f);
}

// The expected values follow from the shapes. A ray 0.6 off the centre of a unit sphere meets it
// 0.8 before the middle, at 10 - 0.8 = 9.2, with normal {-0.8, 0.6, 0}. The turned box is met at x
// = 0.5 - 1.414 = -0.914, which is 4.086 from the start at -5. The capsule's top is at y = 1.5, so
// a ray from y = 10 travels 8.5; its side is at z = 2 - 0.5 = 1.5, which is 4.5 from z = -3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayShapes,
    ::testing::Values(
        RayCase{"Sphere", sphere(1), at({10, 0, 0}), {0, 0, 0}, {1, 0, 0}, 9, {9, 0, 0}, {-1, 0, 0}},
        RayCase{"SphereOffCentre",
                sphere(1),
                at({10, 0, 0}),
                {0, 0.6f, 0},
                {2, 0, 0},
                9.2f,
                {9.2f, 0.6f, 0},
                {-0.8f, 0.6f, 0}},
        RayCase{"BoxFace",
                box({2, 4, 2}),
                at({0, 0, 5}),
                {0.5f, 1.5f, 0},
                {0, 0, 1},
                4,
                {0.5f, 1.5f, 4},
                {0, 0, -1}},
        // Turned 45 degrees: the face met at z = 0.5 lies along x - z = -sqrt(2).
        RayCase{"RotatedBoxFace",
                box({2, 2, 2}),
                at({0, 0, 0}, yaw(45)),
                {-5, 0, 0.5f},
                {1, 0, 0},
                5.5f - std::sqrt(2.0f),
                {0.5f - std::sqrt(2.0f), 0, 0.5f},
                {-0.70711f, 0, 0.70711f}},
        RayCase{"CapsuleFromAbove",
                capsule(0.5f, 3),
                at({2, 0, 2}),
                {2, 10, 2},
                {0, -1, 0},
                8.5f,
                {2, 1.5f, 2},
                {0, 1, 0}},
        RayCase{"CapsuleSide",
                capsule(0.5f, 3),
                at({2, 0, 2}),
                {2, 0.5f, -3},
                {0, 0, 1},
                4.5f,
                {2, 0.5f, 1.5f},
                {0, 0, -1}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

// Three colliders stand in line along X, with their near sides at 2.5, 5.5 and 499.5. Tightening
// the filter takes away the closest one at a time, so the answer moves down the line.
TEST(Raycast, TakesTheClosestAcceptedColliderWithinReach) {
    PhysicsWorld world;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, kInf)); // empty world
    ColliderId near = world.add(trigger(box({1, 1, 1}), BodyType::None), at({3, 0, 0}));
    ColliderId mid = world.add(sphere(0.5f, 2), at({6, 0, 0}));
    ColliderId far = world.add(box({1, 4, 4}), at({500, 0, 0}));

    EXPECT_EQ(world.raycast({0, 0, 0}, {1, 0, 0}, 10)->collider, near); // triggers hit by default
    QueryFilter solid;
    solid.hitTriggers = false;
    EXPECT_EQ(world.raycast({0, 0, 0}, {1, 0, 0}, 10, solid)->collider, mid);
    QueryFilter notLayer2;
    notLayer2.mask = ~(1u << 2);
    notLayer2.hitTriggers = false;
    // The trigger and layer 2 are both refused, and the last box is beyond the reach of 10.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, 10, notLayer2));
    // The direction has length 3 and the distance is still 499.5, so it is made a unit vector
    // before the cast.
    auto unlimited = world.raycast({0, 0, 0}, {3, 0, 0}, kInf, notLayer2);
    ASSERT_TRUE(unlimited);
    EXPECT_EQ(unlimited->collider, far);
    EXPECT_NEAR(unlimited->distance, 499.5f, 1e-2f);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, 5.4f, solid)); // sphere starts at 5.5
    // A negative reach finds nothing and is no error.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, -1));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {-1, 0, 0}, kInf));
}

TEST(Raycast, SkipsWhatContainsTheOriginAndFollowsMovedColliders) {
    PhysicsWorld world;
    // Standing at y = 1 it spans y 0 to 2 with radius 0.5, so a ray from {0, 1.5, 0} starts inside
    // it.
    ColliderDesc body = capsule(0.5f, 2);
    body.owner = 5;
    ColliderId self = world.add(body, at({0, 1, 0}));
    ColliderId wall = world.add(box({1, 3, 3}), at({4, 1, 0}));
    auto hit = world.raycast({0, 1.5f, 0}, {1, 0, 0}, 10); // starts inside its own capsule
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);

    // The wall has already been met by a cast, so the move must reach what later casts look at:
    // the old side is now empty and the new one has its face at x = -3.5.
    world.setPose(wall, at({-4, 1, 0}));
    EXPECT_FALSE(world.raycast({0, 1.5f, 0}, {1, 0, 0}, 10));
    hit = world.raycast({0, 1.5f, 0}, {-1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);

    QueryFilter notSelf;
    notSelf.ignoreOwner = 5;
    // From outside, the same capsule is an ordinary obstacle. Leaving out its owner or switching
    // it off lets the ray through to the wall.
    EXPECT_EQ(world.raycast({3, 1, 0}, {-1, 0, 0}, 10)->collider, self);
    EXPECT_EQ(world.raycast({3, 1, 0}, {-1, 0, 0}, 10, notSelf)->collider, wall);
    world.setEnabled(self, false);
    EXPECT_EQ(world.raycast({3, 1, 0}, {-1, 0, 0}, 10)->collider, wall);
}

// Colliders reach Bullet's broadphase only when a cast needs them: whatever happened to them before (moved,
// reshaped, switched off and on, removed and their slot reused), the first cast sees them as they are.
TEST(Raycast, SeesCollidersAsTheyAreAfterChangesMadeBeforeAnyCast) {
    PhysicsWorld world;
    std::vector<ColliderId> row;
    // Stand at x = 0, 2 and so on up to 798, with near faces at z = 19.5. The first and the last
    // are looked for below, to show that both ends of the batch arrived.
    for (int i = 0; i < 400; ++i) // a large batch, added in the order they stand
        row.push_back(world.add(box({1, 1, 1}), at({float(i) * 2, 0, 20})));
    ColliderId moved = world.add(sphere(0.5f), at({0, 0, 50}));
    world.setPose(moved, at({0, 0, 8}));
    ColliderId reshaped = world.add(box({1, 1, 1}), at({0, 0, 3}));
    world.setDesc(reshaped, box({1, 1, 4}));
    ColliderId flicked = world.add(box({1, 1, 1}), at({0, 0, 0}));
    world.setEnabled(flicked, false);
    world.setEnabled(flicked, true);
    world.setEnabled(flicked, false);
    ColliderId gone = world.add(box({1, 1, 1}), at({0, 0, -1}));
    world.remove(gone);
    // Added right after the removal and somewhere else, so a leftover of the removed box would
    // show up at z = -1 and not here.
    ColliderId reused = world.add(box({1, 1, 1}), at({-3, 0, 0}));
    // A miss gives a default id, which then fails the comparison without reading an empty hit.
    auto first = [&](glm::vec3 origin, glm::vec3 direction) {
        auto hit = world.raycast(origin, direction, 100);
        return hit ? hit->collider : ColliderId{};
    };

    // On its way this ray would meet the removed box at z = -1.5 and the flicked one at z = -0.5
    // before it reaches the reshaped one.
    auto hit = world.raycast({0, 0, -5}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, reshaped) << "the flicked box is off and the removed one is gone";
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f) << "the reshaped box reaches from z 1 to 5";
    world.setEnabled(flicked, true);
    EXPECT_EQ(first({0, 0, -5}, {0, 0, 1}), flicked);
    // The next rays start beyond the colliders already checked: z = 6 is past the reshaped box,
    // and z = 10 is past the moved sphere, which ends at 8.5.
    EXPECT_EQ(first({0, 0, 6}, {0, 0, 1}), moved);
    EXPECT_EQ(first({0, 0, 10}, {0, 0, 1}), row[0]);
    EXPECT_EQ(first({798, 5, 20}, {0, -1, 0}), row[399]);
    EXPECT_EQ(first({-1, 0, 0}, {-1, 0, 0}), reused);
    world.setEnabled(flicked, false);
    world.setEnabled(reshaped, false);
    // With both boxes off again the ray runs on to the moved sphere, so switching off also works
    // on colliders that casts have already met.
    EXPECT_EQ(first({0, 0, -5}, {0, 0, 1}), moved);
}

// --- Sphere casts ---

TEST(SphereCast, FirstHitIgnoresWhatTheSphereStartsIn) {
    PhysicsWorld world;
    ColliderId self = world.add(capsule(0.5f, 2), at({0, 1, 0}));
    ColliderId wall = world.add(box({1, 4, 4}), at({5, 1, 0}));
    // The sphere starts inside the capsule, which is passed over as it is for rays.
    auto hit = world.sphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f); // face at 4.5, less the radius
    expectNear(hit->point, {4.5f, 1, 0}, 1e-3f);
    expectNear(hit->normal, {-1, 0, 0}, 1e-3f);
    // Just short of the 4.0 at which the sphere touches the wall.
    EXPECT_FALSE(world.sphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, 3.9f));
    EXPECT_FALSE(world.sphereCast({0, 1, 0}, 0.5f, {-1, 0, 0}, 10));
    // Starting clear of the capsule, the same cast does report it.
    EXPECT_EQ(world.sphereCast({-3, 1, 0}, 0.5f, {1, 0, 0}, 10)->collider, self);
}

// Unlike the single cast, this one keeps what the sphere starts in, at distance 0 and with a
// normal against the direction of the cast.
TEST(SphereCast, AllHitsComeNearestFirstWithStartOverlapsAtZero) {
    PhysicsWorld world;
    ColliderId player = world.add(capsule(0.4f, 1.8f), at({0, 1, 0}));
    // Added before the nearer one, so the order of adding can't pass for the order by distance.
    ColliderId npcFar = world.add(capsule(0.4f, 1.8f), at({0, 1, 8}));
    ColliderId npcNear = world.add(capsule(0.4f, 1.8f), at({0.3f, 1, 3}));
    ColliderId zone = world.add(trigger(box({4, 4, 1})), at({0, 1, 5}));
    // Its near side is at x = 4.5, while the sweep reaches only 1 to either side.
    world.add(sphere(0.5f), at({5, 1, 3})); // beside the path

    auto hits = world.sphereCastAll({0, 1, 0}, 1.0f, {0, 0, 1}, 10);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, player);
    EXPECT_EQ(hits[0].distance, 0.0f);
    expectNear(hits[0].normal, {0, 0, -1}, 1e-6f);
    EXPECT_EQ(hits[1].collider, npcNear);
    EXPECT_EQ(hits[2].collider, zone);
    // The zone's face at z = 4.5 less the radius of 1. The far capsule follows from 8 - 0.4 - 1 =
    // 6.6.
    EXPECT_NEAR(hits[2].distance, 3.5f, 1e-3f);
    EXPECT_EQ(hits[3].collider, npcFar);
    EXPECT_NEAR(hits[3].distance, 6.6f, 1e-3f);

    QueryFilter solid;
    solid.hitTriggers = false;
    auto solids = world.sphereCastAll({0, 1, 0}, 1.0f, {0, 0, 1}, 5, solid);
    // A reach of 5 leaves out the far capsule at 6.6 and the filter the zone, so the player and
    // the near one remain.
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[1].collider, npcNear);
    EXPECT_TRUE(world.sphereCastAll({0, 1, 0}, -1.0f, {0, 0, 1}, 5).empty());
}

TEST(PhysicsWorld, RejectsBadInputWithAClearAssertion) {
    // Has to live through all the calls below, for it makes a failed assertion something
    // EXPECT_THROW can catch.
    ThrowingAsserts asserts;
    PhysicsWorld world;
    ColliderDesc badLayer = sphere(1);
    // One past the last layer: a mask has bits 0 to 31.
    badLayer.layer = 32;
    EXPECT_THROW(world.add(badLayer, at({0, 0, 0})), AssertionFailed);
    EXPECT_THROW(world.add(sphere(NAN), at({0, 0, 0})), AssertionFailed);
    // A quaternion of length zero describes no rotation and can't be normalized.
    EXPECT_THROW(world.add(sphere(1), at({0, 0, 0}, glm::quat(0, 0, 0, 0))), AssertionFailed);
    // The refused colliders must not have been stored halfway.
    EXPECT_EQ(world.size(), 0u);
    ColliderId id = world.add(sphere(1), at({0, 0, 0}));
    world.remove(id);
    world.remove(id); // stale: ignored
    // Removing twice is allowed, but moving a collider that is gone is a mistake of the caller.
    EXPECT_THROW(world.setPose(id, at({1, 0, 0})), AssertionFailed);
    // A direction of length zero can't be made a unit vector.
    EXPECT_THROW(world.raycast({0, 0, 0}, {0, 0, 0}, 1), AssertionFailed);
    EXPECT_THROW(world.overlapSphere({NAN, 0, 0}, 1), AssertionFailed);
}

} // namespace
} // namespace engine
