#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/Colliders.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace engine::testing;

// A 2 m capsule of radius 0.5 whose pivot is at its feet, on a floor whose top is y = 0.
class Character : public ::testing::Test {
protected:
    Character() {
        world.add(box({100, 1, 100}), at({0, -0.5f, 0}));
        ColliderDesc d = withBody(capsule(0.5f, 2), BodyType::Character);
        d.center = {0, 1, 0};
        d.owner = 9;
        self = world.add(d, at({0, 0, 0}));
    }
    // Moves in equal parts, as a frame loop would.
    MoveResult walk(glm::vec3 delta, int steps = 1, const CharacterSettings& s = {}) {
        MoveResult r;
        for (int i = 0; i < steps; ++i)
            r = world.moveCharacter(self, delta / float(steps), s);
        return r;
    }

    PhysicsWorld world;
    ColliderId self;
};

TEST_F(Character, WalksOnTheFloorAndStaysGrounded) {
    auto r = walk({3, -0.1f, 4}, 10);
    EXPECT_NEAR(r.position.x, 3, 1e-3f);
    EXPECT_NEAR(r.position.z, 4, 1e-3f);
    EXPECT_NEAR(r.position.y, 0, 0.05f);
    EXPECT_GE(r.position.y, 0);
    EXPECT_TRUE(r.grounded());
    EXPECT_EQ(r.flags & CollidedSides, 0);
    EXPECT_EQ(world.pose(self).position, r.position);
}

TEST_F(Character, StopsAtAWallAndSlidesAlongIt) {
    world.add(box({1, 3, 20}), at({3, 1.5f, 0})); // face at x = 2.5
    auto r = walk({5, -0.1f, 0}, 10);
    EXPECT_NEAR(r.position.x, 2.0f, 0.05f);
    EXPECT_LE(r.position.x, 2.0f);
    EXPECT_TRUE(r.flags & CollidedSides);

    r = walk({2, -0.1f, 3}, 10); // into the wall and along it
    EXPECT_NEAR(r.position.x, 2.0f, 0.05f);
    EXPECT_NEAR(r.position.z, 3.0f, 0.05f);
}

TEST_F(Character, StepsOntoLowLedgesOnly) {
    world.add(box({4, 0.2f, 10}), at({3, 0.1f, 0}));  // 0.2 m ledge from x = 1
    world.add(box({4, 0.6f, 10}), at({3, 0.3f, 20})); // 0.6 m block from x = 1
    auto low = walk({2, -0.1f, 0}, 20);
    EXPECT_NEAR(low.position.x, 2, 1e-2f);
    EXPECT_NEAR(low.position.y, 0.2f, 0.05f);
    EXPECT_TRUE(low.grounded());

    world.setPose(self, at({0, 0, 20}));
    auto high = walk({2, -0.1f, 0}, 20);
    EXPECT_LT(high.position.x, 0.55f);
    EXPECT_NEAR(high.position.y, 0, 0.05f);
}

TEST_F(Character, FallsOffLedgesAndLandsUnderGravity) {
    world.setPose(self, at({0, 3, 0}));
    float vy = 0;
    MoveResult r;
    for (int i = 0; i < 100 && !r.grounded(); ++i) {
        vy -= 9.81f * 0.02f;
        r = walk({0, vy * 0.02f, 0});
    }
    EXPECT_TRUE(r.grounded());
    EXPECT_NEAR(r.position.y, 0, 0.05f);
    EXPECT_GE(r.position.y, 0);
}

TEST_F(Character, SlopesAboveTheLimitAreNotGround) {
    // A ramp turned 30 degrees and a wall-like one turned 60 degrees about X, rising toward +Z.
    auto tilt = [](float deg) { return glm::angleAxis(glm::radians(-deg), glm::vec3(1, 0, 0)); };
    world.add(box({4, 1, 10}), at({0, 0, 4}, tilt(30)));  // meets the floor at z = 3
    world.add(box({4, 1, 10}), at({20, 0, 4}, tilt(60))); // meets the floor near z = 3.4
    auto gentle = walk({0, -0.2f, 6}, 30);
    EXPECT_GT(gentle.position.y, 0.5f); // walked up the ramp
    EXPECT_TRUE(gentle.grounded());

    world.setPose(self, at({20, 0, 0}));
    auto steep = walk({0, -0.2f, 6}, 30);
    EXPECT_LT(steep.position.y, 0.5f);
    EXPECT_LT(steep.position.z, 5.0f);
    EXPECT_TRUE(steep.flags & CollidedSides);
}

TEST_F(Character, CeilingsStopARise) {
    world.add(box({4, 1, 4}), at({0, 3.5f, 0})); // underside at y = 3
    auto r = walk({0, 2, 0});
    EXPECT_TRUE(r.flags & CollidedAbove);
    EXPECT_NEAR(r.position.y, 1.0f, 0.05f);
    EXPECT_LE(r.position.y, 1.0f);
}

TEST_F(Character, TriggersOwnCollidersAndMaskedLayersDoNotBlock) {
    world.add(trigger(box({1, 3, 20})), at({2, 1.5f, 0}));
    ColliderDesc mine = box({1, 3, 20});
    mine.owner = 9;
    world.add(mine, at({4, 1.5f, 0}));
    ColliderDesc ghost = box({1, 3, 20});
    ghost.layer = 6;
    world.add(ghost, at({6, 1.5f, 0}));
    CharacterSettings s;
    s.mask = ~(1u << 6);
    auto r = walk({8, -0.1f, 0}, 10, s);
    EXPECT_NEAR(r.position.x, 8, 1e-3f);
}

TEST_F(Character, IsPushedOutOfWhatOverlapsIt) {
    world.add(box({2, 3, 2}), at({1.2f, 1.5f, 0})); // face at x = 0.2, inside the capsule
    auto r = walk({0, -0.1f, 0});
    EXPECT_LE(r.position.x, -0.3f + 1e-3f);
    EXPECT_GT(r.position.x, -0.5f);
}

TEST_F(Character, ADisabledCapsuleMovesFreely) {
    world.add(box({1, 3, 20}), at({2, 1.5f, 0}));
    world.setEnabled(self, false);
    auto r = walk({5, 0, 0});
    EXPECT_EQ(r.position, glm::vec3(5, 0, 0));
    EXPECT_EQ(r.flags, CollidedNone);
}

} // namespace
} // namespace engine
