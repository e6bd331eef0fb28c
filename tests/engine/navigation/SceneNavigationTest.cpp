/*
 * Drives scene navigation end to end: tests put surfaces and agents into the shared world, call
 * sceneLoaded to build a navmesh from them, then step the world and check where the agents end up.
 * The fixture's helpers build the scene and advance time in fixed frames, so results depend on
 * frame counts and not on the clock. Failures are observed through the engine log as well as
 * through return values. The last test needs no scene and checks which fields each component
 * registers for content.
 */
#include "engine/navigation/SceneNavigation.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSceneSettings.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/RegisterNavigation.h"
#include "tests/engine/navigation/NavTestLevel.h"
#include "tests/support/Distance.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using engine::Entity;
using engine::NavAgent;
using engine::NavSurface;
using engine::NavSurfaceKind;
using engine::SceneNavigation;
using engine::World;

namespace {

// One simulated frame in seconds; a run of 10 s is about 300 world steps.
constexpr float frame = 1.0f / 30.0f;
const std::string sceneFile = "Scenes/Test.json";

// Looks at error lines alone, so a matching warning or info line does not satisfy a test.
bool logged(std::string_view part) {
    for (const auto& line : engine::Log::lines())
        if (line.error && line.text.find(part) != std::string::npos)
            return true;
    return false;
}

class SceneNavigationTest : public testing::Test {
public:
    World& world = World::get();

    // Takes the full size of the box, unlike NavBox, which holds half extents. A floor at y = -0.5
    // with a height of 1 therefore has its top at y = 0.
    NavSurface& surface(const char* name, glm::vec3 position, glm::vec3 size,
                        NavSurfaceKind kind = NavSurfaceKind::Walkable) {
        Entity& e = world.createEntity(name);
        e.transform().setPosition(position);
        NavSurface& s = e.addComponent<NavSurface>();
        s.setBox(glm::vec3(0.0f), size);
        s.setKind(kind);
        return s;
    }
    // The walled test level as scene objects: floor, wall and the unreachable island.
    void level() {
        // Twice the half extents of walledLevel, so both describe the same ground and insideWall
        // holds for this scene too.
        surface("Floor", {0, -0.5f, 0}, {20, 1, 20});
        surface("Wall", {-2.5f, 1, 0}, {15, 2, 0.5f}, NavSurfaceKind::Obstacle);
        surface("Island", {20, -0.5f, 0}, {6, 1, 6});
    }
    // Can be called before or after sceneLoaded; tests use both orders to check how an agent joins
    // the navmesh.
    NavAgent& guard(glm::vec3 at, const char* name = "Guard") {
        Entity& e = world.createEntity(name);
        e.transform().setPosition(at);
        return e.addComponent<NavAgent>();
    }
    // Steps frames for up to `seconds`, calling `each` after every frame; stops early when it returns true.
    void run(
        float seconds, const std::function<bool()>& each = [] { return false; }) {
        // The step comes before the check, so a condition that already holds still costs one
        // frame.
        for (float t = 0; t < seconds; t += frame) {
            world.step(frame);
            if (each())
                return;
        }
    }
    // Being near the goal is not enough: the velocity test rejects an agent that is still braking,
    // and hasPath rejects one that has no route at all. The 0.05 m slack allows for stopping
    // slightly short.
    static bool arrived(const NavAgent& a) {
        return a.hasPath() && a.remainingDistance() <= a.stoppingDistance() + 0.05f &&
               glm::length(a.velocity()) < 0.01f;
    }
};

TEST_F(SceneNavigationTest, SceneLoadBuildsTheNavmeshFromItsSurfaces) {
    level();
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    ASSERT_TRUE(SceneNavigation::mesh());
    EXPECT_EQ(SceneNavigation::mesh()->name(), sceneFile);
    EXPECT_TRUE(SceneNavigation::samplePosition({-5, 0, -5}, 0.5f));
    // The wall's face is 0.25 m from this point, so the 0.5 m search reaches 0.25 m past it.
    // Finding nothing shows that walkable ground is also held back from the wall.
    EXPECT_FALSE(SceneNavigation::samplePosition({-5, 0, 0}, 0.5f)) << "the wall is an obstacle";
    EXPECT_TRUE(SceneNavigation::randomPointInSphere({-5, 0, -5}, 2));
    EXPECT_TRUE(SceneNavigation::randomPointInCircle({-5, 0, -5}, 2));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(SceneNavigationTest, SceneWithoutNavigationLoadsWithoutANavmesh) {
    world.createEntity("Menu");
    // No surfaces and no agents counts as success, with queries returning nothing and no error
    // logged. Compare the agents-only case in the next test, which must fail.
    EXPECT_TRUE(SceneNavigation::sceneLoaded(0, "Scenes/Menu.json"));
    EXPECT_FALSE(SceneNavigation::mesh());
    EXPECT_FALSE(SceneNavigation::samplePosition({0, 0, 0}, 10));
    EXPECT_FALSE(SceneNavigation::randomPointInSphere({0, 0, 0}, 10));
    run(0.2f);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(SceneNavigationTest, SceneWhoseSurfacesYieldNoNavmeshFailsNamingTheScene) {
    struct Case {
        const char* what;
        std::function<void(SceneNavigationTest&)> build;
    };
    const Case cases[] = {
        {"only obstacles",
         [](SceneNavigationTest& t) {
             t.surface("Crate", {0, 0.5f, 0}, {2, 1, 2}, NavSurfaceKind::Obstacle);
         }},
        {"a ledge too narrow to stand on",
         [](SceneNavigationTest& t) {
             // Walkable in kind, but 0.5 m wide: pulling both edges in by the agent's radius
             // leaves nothing to stand on.
             t.surface("Ledge", {0, 0, 0}, {0.5f, 1, 9});
         }},
        {"agents and no surfaces",
         [](SceneNavigationTest& t) {
             // An agent shows that the scene wants navigation, so missing surfaces are an error
             // here.
             t.guard({0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        // All cases expect the same message, so one left over from the previous case would hide a
        // missing report.
        engine::Log::clear();
        c.build(*this);
        EXPECT_FALSE(SceneNavigation::sceneLoaded(2, "Scenes/Broken.json")) << c.what;
        EXPECT_FALSE(SceneNavigation::mesh()) << c.what;
        EXPECT_TRUE(logged("Navigation mesh for \"Scenes/Broken.json\" can't be built")) << c.what;
        // Removes this case's objects; otherwise the crate or ledge would still be in the scene
        // for the next case.
        world.clear();
    }
}

TEST_F(SceneNavigationTest, AgentDrivesItsEntityAroundTheWall) {
    level();
    NavAgent& agent = guard({-5, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    ASSERT_TRUE(agent.isOnNavMesh());
    // Straight across the wall from the start. The way round its end at x = 5 is at least 22.4 m
    // (twice the 11.2 m from (-5, -5) to (5, 0)), against 10 m direct.
    const glm::vec3 goal{-5, 0, 5};
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(agent.pathPending());

    engine::Transform& t = agent.transform();
    // Starts at the lowest possible dot product, so any measured facing replaces it. The 0.95
    // required below means coming within about 18 degrees of the walking direction at some point.
    float bestFacing = -1;
    run(30, [&] {
        EXPECT_FALSE(navtest::insideWall(t.position()));
        const glm::vec3 v = agent.velocity();
        // Skips slow frames, where the direction is unsteady and normalizing a zero velocity would
        // give NaN.
        if (glm::length(v) > 1.0f)
            bestFacing = std::max(bestFacing, glm::dot(t.forward(), glm::normalize(v)));
        return arrived(agent);
    });
    EXPECT_TRUE(arrived(agent));
    EXPECT_LT(horizontalDistance(t.position(), goal), 0.1f);
    EXPECT_GT(bestFacing, 0.95f) << "turns to face where it walks";
    EXPECT_LT(horizontalDistance(agent.destination(), goal), 0.01f);
}

TEST_F(SceneNavigationTest, RequestsMadeBeforeTheNavmeshExistsAreKept) {
    NavAgent& agent = guard({-8, 0, -5});
    agent.setStoppingDistance(2.0f);
    ASSERT_TRUE(agent.setDestination({2, 0, -5}));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.pathPending());
    // With no navmesh there is no route to measure, so the distance is infinite and cannot be
    // mistaken for having arrived.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
    EXPECT_EQ(agent.destination(), glm::vec3(2, 0, -5));

    level();
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    EXPECT_TRUE(agent.isOnNavMesh());
    run(10, [&] { return arrived(agent); });
    EXPECT_TRUE(arrived(agent));
    // The goal is x = 2 and the stopping distance 2 m, so coming from x = -8 the agent halts near
    // x = 0. This also shows that the stopping distance set before the load was kept.
    EXPECT_NEAR(agent.transform().position().x, 0.0f, 0.2f);
}

TEST_F(SceneNavigationTest, SurfacesAddedAfterTheLoadRebuildTheNavmeshAtTheNextStep) {
    surface("Floor", {0, -0.5f, 0}, {20, 1, 20});
    NavAgent& agent = guard({-5, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    const auto before = SceneNavigation::mesh();
    ASSERT_TRUE(agent.setDestination({-5, 0, 5}));
    // Gets the agent under way on the open floor, so the rebuild happens in the middle of a walk.
    run(0.5f);

    // The level arrives: a wall across the way.
    surface("Wall", {-2.5f, 1, 0}, {15, 2, 0.5f}, NavSurfaceKind::Obstacle);
    EXPECT_EQ(SceneNavigation::mesh(), before) << "rebuilt at the step, not at once";
    world.step(frame);
    ASSERT_NE(SceneNavigation::mesh(), before);
    EXPECT_FALSE(SceneNavigation::samplePosition({-5, 0, 0}, 0.5f));

    bool passedTheGap = false;
    run(30, [&] {
        // Latches once true. On the open floor the route runs straight along x = -5, so passing x
        // = 5 proves that the path was planned again on the new navmesh.
        passedTheGap |= agent.transform().position().x > 5.0f;
        return arrived(agent);
    });
    EXPECT_TRUE(passedTheGap) << "the agent keeps its destination across the rebuild";
    EXPECT_LT(horizontalDistance(agent.transform().position(), {-5, 0, 5}), 0.1f);
}

TEST_F(SceneNavigationTest, FailedRebuildKeepsThePreviousNavmesh) {
    NavSurface& floor = surface("Floor", {0, -0.5f, 0}, {20, 1, 20});
    NavAgent& agent = guard({-5, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    const auto before = SceneNavigation::mesh();
    // Turns the sole walkable surface into an obstacle, so the rebuild at the next step has
    // nothing to build from.
    floor.setKind(NavSurfaceKind::Obstacle);
    world.step(frame);
    EXPECT_TRUE(
        logged("Navigation mesh for \"Scenes/Test.json\" can't be built: it has no walkable surface"));
    EXPECT_EQ(SceneNavigation::mesh(), before);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.setDestination({5, 0, -5}));
    run(10, [&] { return arrived(agent); });
    EXPECT_LT(horizontalDistance(agent.transform().position(), {5, 0, -5}), 0.1f);
}

TEST_F(SceneNavigationTest, MovingTheEntityWarpsTheAgentAndKeepsItsDestination) {
    level();
    NavAgent& agent = guard({-8, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    ASSERT_TRUE(agent.setDestination({8, 0, 8}));
    run(1);
    // Writes the transform directly, behind the agent's back; the next step has to notice the jump
    // and carry on from there instead of pulling the entity back.
    agent.transform().setPosition({6, 0, 6});
    world.step(frame);
    // The tolerance leaves room for the agent already walking on during that same step.
    EXPECT_LT(horizontalDistance(agent.transform().position(), {6, 0, 6}), 0.3f);
    run(10, [&] { return arrived(agent); });
    EXPECT_LT(horizontalDistance(agent.transform().position(), {8, 0, 8}), 0.1f);

    // Unlike a transform write, warp takes effect without a step and drops the path.
    ASSERT_TRUE(agent.warp({-8, 0, -8}));
    EXPECT_LT(horizontalDistance(agent.transform().position(), {-8, 0, -8}), 0.01f);
    EXPECT_FALSE(agent.hasPath());
    // There is no ground near y = 30, so the warp is refused and must leave the entity where it
    // was.
    EXPECT_FALSE(agent.warp({0, 30, 0}));
    EXPECT_LT(horizontalDistance(agent.transform().position(), {-8, 0, -8}), 0.01f);
}

TEST_F(SceneNavigationTest, StoppedAgentHoldsItsEntityStill) {
    level();
    NavAgent& agent = guard({-8, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    agent.setDestination({8, 0, -5});
    run(1);
    agent.setStopped(true);
    EXPECT_TRUE(agent.isStopped());
    const glm::vec3 halted = agent.transform().position();
    run(2);
    EXPECT_LT(glm::length(agent.transform().position() - halted), 0.01f);
    // Stopping pauses the walk without discarding the route, so clearing the flag resumes it with
    // no new setDestination.
    EXPECT_TRUE(agent.hasPath());
    agent.setStopped(false);
    run(10, [&] { return arrived(agent); });
    EXPECT_LT(horizontalDistance(agent.transform().position(), {8, 0, -5}), 0.1f);
}

TEST_F(SceneNavigationTest, DisabledAgentLeavesTheNavmeshAndRejoinsWhereItStands) {
    level();
    NavAgent& agent = guard({-8, 0, -5});
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    // Refused although the target is good ground, because a disabled agent is not on the navmesh.
    EXPECT_FALSE(agent.warp({0, 0, -5}));
    agent.transform().setPosition({0, 0, -5});
    agent.setEnabled(true);
    // Checked without a step: enabling joins at once, at the position written while disabled.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.setDestination({0, 0, -8}));
    run(10, [&] { return arrived(agent); });
    EXPECT_LT(horizontalDistance(agent.transform().position(), {0, 0, -8}), 0.1f);
}

TEST_F(SceneNavigationTest, AgentOffTheNavmeshIsReportedOnce) {
    level();
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    // The floor ends at z = 10, so this agent, added after the load, has nothing to join.
    NavAgent& agent = guard({0, 0, 40}, "Lost guard");
    run(0.5f);
    EXPECT_FALSE(agent.isOnNavMesh());
    // Counts lines naming both the entity and the scene. About 15 frames have run, so a report
    // made per frame would show up as more than one.
    std::size_t reports = 0;
    for (const auto& line : engine::Log::lines())
        reports += line.text.find("NavAgent on \"Lost guard\"") != std::string::npos &&
                   line.text.find("\"Scenes/Test.json\"") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    agent.transform().setPosition({0, 0, 5});
    world.step(frame);
    EXPECT_TRUE(agent.isOnNavMesh()) << "joins once it is moved onto walkable ground";
}

TEST_F(SceneNavigationTest, SceneSettingsSetTheAgentSize) {
    level();
    auto& settings = world.createEntity("Navigation").addComponent<engine::NavSceneSettings>();
    engine::NavBuildSettings wide;
    wide.agentRadius = 1.5f;
    settings.setSettings(wide);
    ASSERT_TRUE(SceneNavigation::sceneLoaded(1, sceneFile));
    // The wall's face at z = 0.25 plus the 1.5 m radius puts the walkable edge near z = 1.75; a
    // 0.2 m search from 1.4 reaches 1.6 at most.
    EXPECT_FALSE(SceneNavigation::samplePosition({-5, 0, 1.4f}, 0.2f));
    auto beside = SceneNavigation::samplePosition({-5, 0, 1.0f}, 2.0f);
    ASSERT_TRUE(beside);
    // Allows 0.1 m less than the exact 1.75, since the navmesh edge is approximate.
    EXPECT_GT(beside->z, 0.25f + 1.4f);
}

TEST_F(SceneNavigationTest, SurfacesTakeTheirShapeFromTheColliderReader) {
    // Far too small to walk on, so a successful load below can only come from the box the reader
    // supplies.
    NavSurface& floor = surface("Floor", {0, -0.5f, 0}, {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(floor.boxes().size(), 1u);
    EXPECT_EQ(floor.boxes().front().halfExtents, glm::vec3(0.05f));
    NavSurface::setColliderReader([](const Entity& e) {
        std::vector<engine::NavBox> boxes;
        if (e.name() == "Floor")
            boxes.push_back(engine::NavBox{e.transform().position(), {10, 0.5f, 10}});
        return boxes;
    });
    const bool loaded = SceneNavigation::sceneLoaded(1, sceneFile);
    // The reader is static and would carry over into other tests. It is reset before the
    // assertion, because a failing ASSERT returns from the test at once.
    NavSurface::setColliderReader(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SceneNavigation::samplePosition({5, 0, 5}, 0.5f));
}

TEST(NavigationRegistration, ComponentsRegisterTheirContentFields) {
    engine::registerNavigation();
    // Registering a second time must be harmless.
    engine::registerNavigation();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"NavSurface", {"kind", "area", "center", "size"}},
        {"NavSceneSettings",
         {"cellSize", "cellHeight", "agentRadius", "agentHeight", "maxClimb", "maxSlope", "minRegionArea"}},
        {"NavAgent",
         {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height", "baseOffset",
          "avoidance", "updateRotation"}},
    };
    for (const Case& c : cases) {
        const engine::ComponentInfo* info = engine::Registry::find(c.type);
        ASSERT_TRUE(info) << c.type;
        for (const char* field : c.fields)
            EXPECT_TRUE(info->field(field)) << c.type << "." << field;
    }
    NavAgent agent;
    // Content numbers arrive as doubles; 2.5 is exact in float as well, so plain equality is
    // enough.
    ASSERT_TRUE(engine::Registry::find("NavAgent")->field("speed")->read(agent, engine::Value(2.5), nullptr));
    EXPECT_EQ(agent.speed(), 2.5f);
    NavSurface surface;
    // Enum fields are read from their name in content, not from a number.
    ASSERT_TRUE(engine::Registry::find("NavSurface")
                    ->field("kind")
                    ->read(surface, engine::Value("Obstacle"), nullptr));
    EXPECT_EQ(surface.kind(), NavSurfaceKind::Obstacle);
}

} // namespace
