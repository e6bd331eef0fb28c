/*
 * Walks an entity along a small square path and checks where it stands after a known number of
 * fixed steps. Since speed and frame time are constant, distance is simply steps times 0.3 m,
 * which makes the expected positions easy to work out. The cases cover looping, stopping at the
 * end, turning back, a missing or empty path, and waypoints that share one spot.
 */
#include "platform/waypoints/splineMove.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::World;
using waypoints::splineMove;
// At the walkers' speed of 3 m/s, one frame covers 0.3 m.
constexpr float kFrame = 0.1f;

class SplineMoveTest : public testing::Test {
protected:
    // A square path of 2 m sides: (0,0,0) (2,0,0) (2,0,2) (0,0,2).
    engine::Entity& path() {
        engine::Entity& p = world.createEntity("Path");
        const glm::vec3 corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
        // The waypoints are the path's children, created here in the order they are to be walked.
        for (int i = 0; i < 4; ++i)
            world.createEntity("P" + std::to_string(i), &p).transform().setPosition(corners[i]);
        return p;
    }
    splineMove& walker(engine::Entity* p, splineMove::LoopType type) {
        engine::Entity& e = world.createEntity("Walker");
        // Kept inactive until the fields are set, so that the mover first becomes active with its
        // path, speed and loop type in place.
        e.setActive(false);
        splineMove& m = e.addComponent<splineMove>();
        m.pathContainer = p;
        m.speed = 3;
        m.loopType = type;
        e.setActive(true);
        return m;
    }
    void expectAt(const splineMove& m, glm::vec3 at) {
        const glm::vec3 p = m.transform().position();
        EXPECT_NEAR(p.x, at.x, 1e-4f);
        EXPECT_NEAR(p.y, at.y, 1e-4f);
        EXPECT_NEAR(p.z, at.z, 1e-4f);
    }
    World& world = World::get();
};

TEST_F(SplineMoveTest, WalksAtConstantSpeedCarryingTheStepOverCorners) {
    splineMove& m = walker(&path(), splineMove::LoopType::loop);
    world.step(kFrame);
    expectAt(m, {0.3f, 0, 0});
    EXPECT_EQ(m.nextWaypoint(), 1u) << "standing on waypoint 0, the whole step goes on to waypoint 1";
    world.step(kFrame);
    expectAt(m, {0.6f, 0, 0});
    EXPECT_NEAR(m.transform().forward().x, 1.0f, 1e-4f) << "faces the way it walks";
    // Nine steps in all make 2.7 m: 2 m to the first corner and 0.7 m up the next side. None of
    // the step that crosses the corner is lost.
    for (int i = 0; i < 7; ++i)
        world.step(kFrame);
    SCOPED_TRACE("2.7 m along: 0.7 m past the corner");
    expectAt(m, {2, 0, 0.7f});
    EXPECT_NEAR(m.transform().forward().z, 1.0f, 1e-4f);
    // A disabled mover stands still but keeps its place: the next step after enabling goes from
    // 2.7 m to 3.0 m.
    m.setEnabled(false);
    world.step(kFrame);
    expectAt(m, {2, 0, 0.7f});
    m.setEnabled(true);
    world.step(kFrame);
    expectAt(m, {2, 0, 1.0f});
    // 18 steps add 5.4 m to the 3.0 m walked. A lap is 8 m, so 8.4 m is 0.4 m into the second lap.
    for (int i = 0; i < 18; ++i)
        world.step(kFrame);
    expectAt(m, {0.4f, 0, 0});
    const auto rows = engine::Trace::find("path");
    // One row per waypoint reached: 0, 1, 2, 3 and then 0 again.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[0].find("Walker waypoint 0"), std::string::npos);
    EXPECT_NE(rows[4].find("Walker waypoint 0"), std::string::npos) << "a lap: back on waypoint 0";
}

TEST_F(SplineMoveTest, OnceStopsAtTheEndAndPingPongTurnsBack) {
    splineMove& once = walker(&path(), splineMove::LoopType::once);
    // 5 s would cover 15 m, far more than the 6 m from first to last waypoint, since `once` does
    // not walk the closing side.
    world.advance(5.0, kFrame);
    expectAt(once, {0, 0, 2});
    EXPECT_TRUE(once.finished());
    world.destroy(once.entity());
    splineMove& ping = walker(world.find("Path"), splineMove::LoopType::pingPong);
    world.advance(2.4, kFrame);
    {
        SCOPED_TRACE("6 m to the far end, then 1.2 m back along the last side");
        expectAt(ping, {1.2f, 0, 2});
    }
}

TEST_F(SplineMoveTest, NoPathOrWaypointsStaysPutWithOneLine) {
    splineMove& none = walker(nullptr, splineMove::LoopType::loop);
    engine::Entity& empty = world.createEntity("Empty");
    splineMove& bare = walker(&empty, splineMove::LoopType::loop);
    bare.entity().transform().setPosition({5, 0, 5});
    world.advance(1.0, kFrame);
    expectAt(none, {0, 0, 0});
    expectAt(bare, {5, 0, 5});
    EXPECT_TRUE(engine::Log::contains("splineMove Walker: pathContainer: no path; it stays put"));
    EXPECT_TRUE(
        engine::Log::contains("splineMove Walker: pathContainer: the path has no waypoints; it stays put"));
    // Ten frames ran, yet each walker logged a single error rather than one a frame.
    EXPECT_EQ(engine::Log::errorCount(), 2u);
}

// Both waypoints sit at the origin, so moving between them uses up none of the step's distance. A
// mover that loops until the distance is spent would never return from the frame.
TEST_F(SplineMoveTest, CoincidentWaypointsDoNotHangAFrame) {
    engine::Entity& p = world.createEntity("Dot");
    world.createEntity("A", &p);
    world.createEntity("B", &p);
    splineMove& m = walker(&p, splineMove::LoopType::loop);
    world.advance(0.5, kFrame);
    expectAt(m, {0, 0, 0});
}

} // namespace
