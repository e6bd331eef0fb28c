/*
 * Moves agents over a walled test level and checks where they end up, how fast they go and what
 * their ids still mean after removal. A test adds an agent, sets a destination, and lets run()
 * update the crowd in steps of 1/30 s until a condition holds or time is up. A new destination is
 * only pending until an update has found its path, so conditions ask hasPath() before trusting the
 * remaining distance. Tolerances of some centimetres or more absorb the mesh's cell size and the
 * braking.
 */
#include "engine/navigation/NavCrowd.h"

#include "engine/navigation/NavMesh.h"
#include "tests/engine/navigation/NavTestLevel.h"
#include "tests/support/Distance.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavCrowd;

namespace {

constexpr float crowdFrame = 1.0f / 30.0f;

class NavCrowdTest : public testing::Test {
protected:
    // Declared before the crowd because members are initialised in this order and the crowd is
    // built from the mesh.
    std::shared_ptr<engine::NavMesh> mesh = navtest::buildOrFail(navtest::walledLevel());
    NavCrowd crowd{mesh, 8};

    // On refusal the test is marked as failed and a default id is returned. Such an id names no
    // agent, so calls that follow do not reach another agent by mistake.
    NavAgentId add(glm::vec3 at, NavAgentParams params = {}) {
        auto id = crowd.addAgent(at, params);
        EXPECT_TRUE(id);
        return id.value_or(NavAgentId{});
    }
    // Steps frames for up to `seconds`, calling `each` after every frame; stops early when it returns true.
    void run(
        float seconds, const std::function<bool()>& each = [] { return false; }) {
        // Nothing tells the caller whether the condition was met or the time ran out, so tests
        // check the outcome again afterwards.
        for (float t = 0; t < seconds; t += crowdFrame) {
            crowd.update(crowdFrame);
            if (each())
                return;
        }
    }
    bool atRest(NavAgentId id) const { return glm::length(crowd.velocity(id)) < 0.01f; }
};

TEST_F(NavCrowdTest, AgentWalksAroundTheWallToItsDestination) {
    NavAgentParams params;
    params.speed = 4.0f;
    const NavAgentId id = add({-5, 0, -5}, params);
    // Start and goal share x = -5 on opposite sides of the wall, so the agent has to go out past x
    // = 5 and come back.
    const glm::vec3 goal{-5, 0, 5};
    ASSERT_TRUE(crowd.setDestination(id, goal));
    EXPECT_TRUE(crowd.pathPending(id));
    // Infinity keeps a "remaining < limit" condition from passing before the path is known.
    EXPECT_TRUE(std::isinf(crowd.remainingDistance(id)));

    float fastest = 0;
    bool passedTheGap = false;
    run(30, [&] {
        const glm::vec3 p = crowd.position(id);
        EXPECT_FALSE(navtest::insideWall(p)) << p.x << " " << p.z;
        // Remembers whether the agent was ever past the wall's end, since its final position no
        // longer tells.
        passedTheGap |= p.x > 5.0f;
        fastest = std::max(fastest, glm::length(crowd.velocity(id)));
        // Being close is not enough: without atRest() the run could end while the agent is still
        // braking.
        return crowd.hasPath(id) && crowd.remainingDistance(id) < 0.05f && atRest(id);
    });
    EXPECT_LT(horizontalDistance(crowd.position(id), goal), 0.1f);
    EXPECT_TRUE(passedTheGap);
    EXPECT_LE(fastest, params.speed + 1e-3f);
    // Together with the bound above, the top speed must lie between 3.9 and 4.001, so the agent
    // both reaches its speed and keeps to it.
    EXPECT_GT(fastest, params.speed - 0.1f);
    EXPECT_TRUE(crowd.hasPath(id)) << "the path stays after it is walked";
    EXPECT_FALSE(crowd.pathPending(id));
}

TEST_F(NavCrowdTest, AgentComesToRestAtItsStoppingDistance) {
    for (float stopping : {0.0f, 1.5f, 4.0f}) {
        NavAgentParams params;
        params.stoppingDistance = stopping;
        const NavAgentId id = add({-8, 0, -5}, params);
        ASSERT_TRUE(crowd.setDestination(id, {2, 0, -5}));
        run(10, [&] {
            return crowd.hasPath(id) && crowd.remainingDistance(id) <= stopping + 0.05f && atRest(id);
        });
        EXPECT_TRUE(atRest(id)) << stopping;
        EXPECT_NEAR(crowd.remainingDistance(id), stopping, 0.15f) << stopping;
        // The path is straight along x and ends at 2, so the agent should rest at x = 2, 0.5 and
        // -2 for the three distances.
        EXPECT_NEAR(crowd.position(id).x, 2 - stopping, 0.15f) << stopping;
        // The next round starts at the same place and walks the same line, which an agent left
        // standing would obstruct.
        crowd.removeAgent(id);
    }
}

TEST_F(NavCrowdTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        glm::vec3 target;
        glm::vec3 expected;
    };
    // The floor ends 10 m from the centre and the mesh stops short of that by a little more than
    // the agent radius of 0.5 m, so about 9.4 m can be reached.
    const float edge = 10.0f - 0.6f;
    const Case cases[] = {
        {"past the north edge", {0, 0, 40}, {0, 0, edge}},
        {"high above the floor", {-5, 30, -5}, {-5, 0, -5}},
        {"on the unreachable island", {20, 0, 0}, {edge, 0, 0}},
    };
    for (const Case& c : cases) {
        const NavAgentId id = add({5, 0, -5});
        ASSERT_TRUE(crowd.setDestination(id, c.target)) << c.what;
        run(20, [&] { return crowd.hasPath(id) && crowd.remainingDistance(id) < 0.05f && atRest(id); });
        EXPECT_LT(horizontalDistance(crowd.position(id), c.expected), 0.5f)
            << c.what << ": at " << crowd.position(id).x << " " << crowd.position(id).z;
        // After the walk, destination() reports the reachable point the target was moved to, not
        // the target that was passed in.
        EXPECT_LT(horizontalDistance(crowd.destination(id), crowd.position(id)), 0.1f) << c.what;
        crowd.removeAgent(id);
    }
}

TEST_F(NavCrowdTest, StoppedAgentHaltsInPlaceAndResumesItsPath) {
    const NavAgentId id = add({-8, 0, -5});
    ASSERT_TRUE(crowd.setDestination(id, {8, 0, -5}));
    run(1);
    // Makes sure the agent is really moving, or the halt below would prove nothing.
    ASSERT_GT(glm::length(crowd.velocity(id)), 1.0f);

    ASSERT_TRUE(crowd.setStopped(id, true));
    EXPECT_TRUE(crowd.isStopped(id));
    // Stopping takes effect within the call: the velocity is zero before any update runs.
    EXPECT_EQ(crowd.velocity(id), glm::vec3(0.0f));
    const glm::vec3 haltedAt = crowd.position(id);
    const float remaining = crowd.remainingDistance(id);
    run(2);
    EXPECT_LT(glm::length(crowd.position(id) - haltedAt), 0.01f);
    EXPECT_TRUE(crowd.hasPath(id));
    EXPECT_NEAR(crowd.remainingDistance(id), remaining, 0.01f);

    ASSERT_TRUE(crowd.setStopped(id, false));
    EXPECT_FALSE(crowd.isStopped(id));
    // No new destination is set. The path was kept through the stop, and clearing the flag is
    // enough to continue.
    run(10, [&] { return crowd.remainingDistance(id) < 0.05f && atRest(id); });
    EXPECT_LT(horizontalDistance(crowd.position(id), {8, 0, -5}), 0.1f);
}

TEST_F(NavCrowdTest, ResetPathBrakesToAHalt) {
    const NavAgentId id = add({-8, 0, -5});
    ASSERT_TRUE(crowd.setDestination(id, {8, 0, -5}));
    run(1);
    // Unlike setStopped(), this drops the path and lets the agent slow down over the following
    // updates, so rest is checked only after run(2).
    ASSERT_TRUE(crowd.resetPath(id));
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_EQ(crowd.remainingDistance(id), 0.0f);
    run(2);
    EXPECT_TRUE(atRest(id));
    EXPECT_LT(crowd.position(id).x, 0.0f);
    // Without a path, the destination reads as the agent's own position and the remaining distance
    // as 0, not infinity.
    EXPECT_EQ(crowd.destination(id), crowd.position(id));
}

TEST_F(NavCrowdTest, WarpMovesToTheMeshAndDropsThePath) {
    const NavAgentId id = add({-8, 0, -5});
    ASSERT_TRUE(crowd.setDestination(id, {8, 0, -5}));
    run(1);
    ASSERT_TRUE(crowd.warp(id, {3, 0.5f, 6}));
    EXPECT_LT(horizontalDistance(crowd.position(id), {3, 0, 6}), 0.01f);
    EXPECT_NEAR(crowd.position(id).y, 0.0f, 0.15f);
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_EQ(crowd.velocity(id), glm::vec3(0.0f));
    // Walks on for a second to show that the old destination does not pull the agent away again.
    run(1);
    EXPECT_LT(horizontalDistance(crowd.position(id), {3, 0, 6}), 0.01f);

    EXPECT_FALSE(crowd.warp(id, {3, 10, 6})) << "too far above the mesh";
    EXPECT_FALSE(crowd.warp(id, {3, 0, 14})) << "too far past the edge";
    // A refused warp leaves the agent where it was.
    EXPECT_LT(horizontalDistance(crowd.position(id), {3, 0, 6}), 0.01f);
    // Into the wall: it lands beside it.
    ASSERT_TRUE(crowd.warp(id, {-5, 0, 0.1f}));
    // 0.25 m is half the wall's thickness. 0.45 m is slightly under the agent radius of 0.5 m, to
    // allow for cell rounding.
    EXPECT_GT(crowd.position(id).z, 0.25f + 0.45f);
}

TEST_F(NavCrowdTest, IdsOfRemovedAgentsResolveToNothing) {
    const NavAgentId first = add({-8, 0, -5});
    crowd.removeAgent(first);
    EXPECT_FALSE(crowd.contains(first));
    EXPECT_EQ(crowd.agentCount(), 0u);
    const NavAgentId second = add({-6, 0, -5});
    // An id is a slot index plus a second number that changes on reuse. This is how an old id is
    // told apart from the new agent in the same slot.
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    EXPECT_NE(second, first);
    EXPECT_TRUE(crowd.contains(second));

    // Calls with a stale id fail or return zero values, and must not act on the agent that now has
    // the slot.
    EXPECT_FALSE(crowd.setDestination(first, {0, 0, -5}));
    EXPECT_FALSE(crowd.setStopped(first, true));
    EXPECT_FALSE(crowd.warp(first, {0, 0, -5}));
    EXPECT_FALSE(crowd.setParams(first, {}));
    EXPECT_FALSE(crowd.isStopped(first));
    EXPECT_EQ(crowd.position(first), glm::vec3(0.0f));
    EXPECT_EQ(crowd.remainingDistance(first), 0.0f);
    crowd.removeAgent(first);
    EXPECT_TRUE(crowd.contains(second)) << "removing a stale id touches nothing";
    EXPECT_FALSE(crowd.contains(NavAgentId{}));
}

TEST_F(NavCrowdTest, AgentsAreRefusedOffTheMeshWithBadParamsOrWhenFull) {
    EXPECT_FALSE(crowd.addAgent({0, 8, -5}));
    EXPECT_FALSE(crowd.addAgent({0, 0, 14}));
    NavAgentParams bad;
    bad.acceleration = 0;
    EXPECT_FALSE(crowd.addAgent({0, 0, -5}, bad));
    // Resets the acceleration, so that the NaN speed is the only thing wrong in the next attempt.
    bad = {};
    bad.speed = NAN;
    EXPECT_FALSE(crowd.addAgent({0, 0, -5}, bad));
    // Places agents at x = -8, -6, up to 6. All eight fit, which also shows that the refused
    // attempts above used up no slots.
    for (int i = 0; i < 8; ++i)
        add({-8.0f + 2 * float(i), 0, -5});
    EXPECT_FALSE(crowd.addAgent({0, 0, 5})) << "the crowd holds 8";

    // Names the first slot in its first use, which is the agent added at x = -8.
    const NavAgentId id = NavAgentId{0, 1};
    NavAgentParams slow;
    slow.speed = 1.0f;
    ASSERT_TRUE(crowd.setParams(id, slow));
    EXPECT_EQ(crowd.params(id).speed, 1.0f);
    slow.radius = -1;
    // Parameters are checked before being taken over: the negative radius is refused and the agent
    // keeps its 0.5 m.
    EXPECT_FALSE(crowd.setParams(id, slow));
    EXPECT_EQ(crowd.params(id).radius, 0.5f);
}

TEST_F(NavCrowdTest, SpeedChangesTakeEffect) {
    NavAgentParams params;
    params.speed = 1.0f;
    const NavAgentId id = add({-8, 0, -8}, params);
    // The goal is 16 m away and the test covers only about 2 + 3 m, so braking near the goal can't
    // disturb the speeds measured.
    ASSERT_TRUE(crowd.setDestination(id, {8, 0, -8}));
    run(2);
    EXPECT_NEAR(glm::length(crowd.velocity(id)), 1.0f, 0.05f);
    params.speed = 3.0f;
    ASSERT_TRUE(crowd.setParams(id, params));
    run(1);
    EXPECT_NEAR(glm::length(crowd.velocity(id)), 3.0f, 0.05f);
}

// Runs the same walk twice, each time with a new crowd on one shared mesh. Starts run from x = -8
// to 7 and goals from 8 to -7, so the agents cross and have to avoid each other. Positions after
// 300 updates (10 s) are compared exactly, without tolerance, so even a rounding difference or a
// change left behind in the mesh would show.
TEST(NavCrowdDeterminism, SameInputsGiveTheSameWalk) {
    auto mesh = navtest::buildOrFail(navtest::walledLevel());
    auto walk = [&] {
        NavCrowd crowd(mesh, 16);
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 6; ++i) {
            ids.push_back(crowd.addAgent({-8.0f + 3 * float(i), 0, -6}).value());
            crowd.setDestination(ids.back(), {8.0f - 3 * float(i), 0, 6});
        }
        for (int f = 0; f < 300; ++f)
            crowd.update(crowdFrame);
        std::vector<glm::vec3> positions;
        for (NavAgentId id : ids)
            positions.push_back(crowd.position(id));
        return positions;
    };
    EXPECT_EQ(walk(), walk());
}

} // namespace
