/*
 * Builds navigation meshes from boxes and triangles and checks what can be asked of them: sampling
 * within a distance, nearest points, paths, random points and the triangles for drawing. The
 * fixture's level has a floor 20 m across with a wall, plus an island that no path reaches; other
 * tests build small levels of their own. The mesh is made from cells and keeps an agent's radius
 * away from walls and edges, so heights and borders are compared with tolerances. Random points
 * draw from the engine's shared generator, which makes seeding matter.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Random.h"
#include "tests/engine/navigation/NavTestLevel.h"
#include "tests/support/Distance.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::NavBox;
using engine::NavBuildSettings;
using engine::NavGeometry;
using engine::NavMesh;
using engine::NavSurfaceKind;
using engine::NavTriangleMesh;

namespace {

class NavMeshTest : public testing::Test {
protected:
    // Built anew for every test, because the framework creates a fixture object per test.
    std::shared_ptr<NavMesh> mesh = navtest::buildOrFail(navtest::walledLevel());
};

TEST_F(NavMeshTest, FloorIsWalkableAndKeepsTheAgentRadiusFromWallsAndEdges) {
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "Test level");
    EXPECT_GT(mesh->polygonCount(), 0);

    auto onFloor = mesh->samplePosition({-5, 0.3f, -5}, 1.0f);
    ASSERT_TRUE(onFloor);
    EXPECT_NEAR(onFloor->y, 0.0f, 0.15f);
    EXPECT_NEAR(horizontalDistance(*onFloor, {-5, 0, -5}), 0.0f, 0.01f);

    // The wall's top is an obstacle and its footprint, widened by the agent radius, is off the mesh.
    EXPECT_FALSE(mesh->samplePosition({-5, 2.0f, 0}, 0.3f));
    // From the middle of the wall the mesh begins about 0.7 m away at the nearest, so a reach of
    // 0.5 m finds nothing and 1.5 m does.
    EXPECT_FALSE(mesh->samplePosition({-5, 0.0f, 0}, 0.5f));
    auto besideWall = mesh->samplePosition({-5, 0.0f, 0}, 1.5f);
    ASSERT_TRUE(besideWall);
    // Both sides of the wall are equally near, so either sign of z is right.
    EXPECT_GE(std::abs(besideWall->z), 0.25f + 0.45f);
    // The outer edge is eroded too.
    EXPECT_FALSE(mesh->samplePosition({-9.9f, 0, -5}, 0.3f));
}

TEST_F(NavMeshTest, SamplingHonoursTheDistanceAsASphere) {
    const glm::vec3 above{-5, 1.0f, -5};
    // The mesh surface is within one cell height of the floor.
    EXPECT_FALSE(mesh->samplePosition(above, 0.7f));
    EXPECT_TRUE(mesh->samplePosition(above, 1.3f));
    // Off the west edge diagonally: inside a 0.6 m search box, but 0.71 m away.
    auto edge = mesh->nearestPoint({-12, 0.1f, -5});
    ASSERT_TRUE(edge);
    // Starting from the edge the mesh itself reports keeps the rounding of the border out of the
    // distances. The offset is sqrt(0.5² + 0.5²) = 0.71 m long.
    const glm::vec3 offEdge = *edge + glm::vec3(-0.5f, 0.5f, 0);
    EXPECT_FALSE(mesh->samplePosition(offEdge, 0.6f));
    EXPECT_TRUE(mesh->samplePosition(offEdge, 0.75f));
    // A negative distance or a position that is not a number gives an empty result.
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, -1.0f));
    EXPECT_FALSE(mesh->samplePosition({NAN, 0, 0}, 1.0f));
}

TEST_F(NavMeshTest, NearestPointIsFoundAtAnyDistance) {
    // The point lies 50 m past the floor's edge. Unlike samplePosition(), this search takes no
    // maximum distance.
    auto far = mesh->nearestPoint({0, 0, 60});
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->z, 10.0f - 0.6f, 0.25f);
    EXPECT_NEAR(far->x, 0.0f, 0.25f);
}

// The points are 10 m apart in a straight line through the wall. The detour bound is 2 x sqrt(10²
// + 5²) - 1 = 21.4 m, so a path that cuts through can't pass.
TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    const glm::vec3 from{-5, 0, -5};
    const glm::vec3 to{-5, 0, 5};
    auto path = mesh->findPath(from, to);
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->partial);
    // A straight path has two corners, the start and the goal. Going round the wall needs at least
    // one more.
    ASSERT_GE(path->corners.size(), 3u);
    EXPECT_NEAR(horizontalDistance(path->corners.back(), to), 0.0f, 0.01f);
    bool passesTheGap = false;
    for (glm::vec3 c : path->corners) {
        EXPECT_FALSE(navtest::insideWall(c)) << c.x << " " << c.z;
        passesTheGap |= c.x > 5.0f;
    }
    EXPECT_TRUE(passesTheGap);
    // Out east past the wall end and back: at least twice the 10 m to the gap.
    EXPECT_GT(path->length(), 2 * glm::length(glm::vec2(10.0f, 5.0f)) - 1.0f);
}

TEST_F(NavMeshTest, PathToAnUnreachableIslandEndsAtTheNearestReachablePoint) {
    auto path = mesh->findPath({-5, 0, -5}, {20, 0, 0});
    ASSERT_TRUE(path);
    // An unreachable goal still gives a path, marked as partial, which callers have to check if
    // they need to arrive. Only a start that can't be placed on the mesh gives no path at all.
    EXPECT_TRUE(path->partial);
    EXPECT_NEAR(path->corners.back().x, 10.0f - 0.6f, 0.3f);
    EXPECT_NEAR(path->corners.back().z, 0.0f, 0.5f);
    EXPECT_FALSE(mesh->findPath({-5, 8, -5}, {5, 0, 5})) << "start too far above the mesh";
}

TEST_F(NavMeshTest, RandomPointInSphereLiesOnTheMeshWithinTwiceTheRadius) {
    const glm::vec3 centre{-5, 0, -5};
    const float radius = 3.0f;
    for (int i = 0; i < 200; ++i) {
        auto p = mesh->randomPointInSphere(centre, radius);
        ASSERT_TRUE(p) << "the sphere is over open floor";
        // The limit is 2 x 3 = 6 m, because a point drawn inside the sphere may still be moved
        // onto the mesh and so end up outside it.
        EXPECT_LE(glm::length(*p - centre), 2 * radius);
        // The tiny reach of 0.05 m confirms that the returned point itself is on the surface and
        // not merely near it.
        EXPECT_TRUE(mesh->samplePosition(*p, 0.05f));
    }
    EXPECT_FALSE(mesh->randomPointInSphere({0, 50, 0}, 2.0f));
}

TEST_F(NavMeshTest, RandomPointInCircleLiesOnTheMeshInsideTheCircle) {
    const glm::vec3 centre{3, 0, 0}; // over the wall near its end: part of the circle is off the mesh
    const float radius = 2.5f;
    int found = 0;
    for (int i = 0; i < 200; ++i) {
        auto p = mesh->randomPointInCircle(centre, radius);
        // A draw may come back empty where the circle covers ground that is off the mesh, so
        // misses are skipped here and limited by the count below.
        if (!p)
            continue;
        ++found;
        // The circle is a strict limit, unlike the sphere above. The small margin covers float
        // rounding only.
        EXPECT_LE(horizontalDistance(*p, centre), radius + 1e-4f);
        EXPECT_FALSE(navtest::insideWall(*p));
        EXPECT_TRUE(mesh->samplePosition(*p, 0.05f));
    }
    // At most 9 of the 200 draws may miss.
    EXPECT_GT(found, 190);
    EXPECT_FALSE(mesh->randomPointInCircle({40, 0, 40}, 2.0f));
}

TEST_F(NavMeshTest, RandomPointsFollowTheSeed) {
    auto draw = [&](std::uint64_t seed) {
        // Resets the shared generator. Both kinds of draw then take from one sequence, so their
        // order in the loop is part of the result.
        engine::Random::seed(seed);
        std::vector<glm::vec3> points;
        for (int i = 0; i < 10; ++i) {
            // NaN never equals itself, so a draw that finds nothing makes the comparison of equal
            // seeds fail and can't pass unnoticed as a match.
            points.push_back(mesh->randomPointInSphere({0, 0, -5}, 4.0f).value_or(glm::vec3(NAN)));
            points.push_back(mesh->randomPointInCircle({0, 0, -5}, 4.0f).value_or(glm::vec3(NAN)));
        }
        return points;
    };
    const auto first = draw(42);
    EXPECT_EQ(first, draw(42));
    EXPECT_NE(first, draw(43));
}

// Two 10 x 10 m floors side by side: area 0 west of x = 0, area 3 east of it.
NavGeometry twoAreaLevel() {
    NavGeometry level;
    level.name = "Areas";
    // A box is given by its centre and half its size: this one spans x from -10 to 0 and z from -5
    // to 5, with its top at y = 0.
    level.boxes.push_back(NavBox{{-5, -0.5f, 0}, {5, 0.5f, 5}});
    NavBox east{{5, -0.5f, 0}, {5, 0.5f, 5}};
    east.area = 3;
    level.boxes.push_back(east);
    return level;
}

TEST(NavMeshAreas, SamplingAndPathsKeepToTheMaskedAreas) {
    auto mesh = navtest::buildOrFail(twoAreaLevel());
    ASSERT_TRUE(mesh);

    // Bit n of the mask admits area n, so 1 << 3 admits the eastern floor. A mask of 0 admits
    // nothing.
    EXPECT_TRUE(mesh->samplePosition({5, 0, 0}, 0.5f, 1 << 3));
    EXPECT_FALSE(mesh->samplePosition({5, 0, 0}, 0.5f, 1 << 0));
    EXPECT_FALSE(mesh->samplePosition({5, 0, 0}, 0.5f, 0));
    // Only the western area counts, so a search from x = 5 has to come back to the border at x =
    // 0.
    auto west = mesh->samplePosition({5, 0, 0}, 10.0f, 1 << 0);
    ASSERT_TRUE(west);
    EXPECT_LT(west->x, 0.01f);

    // A goal on an excluded area moves to the nearest admitted point, which the path reaches.
    auto path = mesh->findPath({-8, 0, 0}, {8, 0, 0}, 1 << 0);
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->partial);
    EXPECT_LT(path->corners.back().x, 0.01f);
    // Without a mask both areas are open, and the path crosses the border to the real goal.
    auto open = mesh->findPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->partial);
}

// A flat square reaching `size` from the origin along x and z. The order of the corners decides
// which way the triangles face: 0, 2, 1 gives a normal along +y, and 0, 1, 2 the reverse.
NavTriangleMesh square(float size, bool faceUp) {
    NavTriangleMesh quad;
    quad.vertices = {{-size, 0, -size}, {size, 0, -size}, {size, 0, size}, {-size, 0, size}};
    quad.indices =
        faceUp ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
    return quad;
}

TEST(NavMeshInput, TrianglesFacingUpAreWalkable) {
    NavGeometry up{"Soup", {}, {square(5, true)}};
    auto mesh = navtest::buildOrFail(up);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->samplePosition({1, 0, 1}, 0.2f));

    NavGeometry down{"Soup", {}, {square(5, false)}};
    // The same corners facing down leave no ground to stand on, so the build itself fails.
    EXPECT_FALSE(NavMesh::build(down));
}

TEST(NavMeshInput, SlopesWalkableUpToTheMaximumSlope) {
    struct Case {
        float tiltDegrees;
        float maxSlope;
        bool walkable;
    };
    // The same 30 degree ramp passes a limit of 45 and fails one of 20. The flat floor shows that
    // a limit close to zero still admits level ground.
    for (const Case& c : {Case{30, 45, true}, Case{30, 20, false}, Case{0, 0.5f, true}}) {
        NavGeometry ramp;
        ramp.name = "Ramp";
        ramp.boxes.push_back(
            NavBox{{0, 0, 0}, {5, 0.2f, 5}, glm::angleAxis(glm::radians(c.tiltDegrees), glm::vec3(1, 0, 0))});
        NavBuildSettings settings;
        settings.maxSlope = c.maxSlope;
        EXPECT_EQ(bool(NavMesh::build(ramp, settings)), c.walkable) << c.tiltDegrees << " " << c.maxSlope;
    }
}

// Runs inputs with one thing wrong at a time through the build. A failure must name the level as
// well as the offending value, so that a level's author can find the mistake.
TEST(NavMeshInput, BadInputFailsWithAnErrorNamingTheInput) {
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* mentions;
    };
    // The cases with bad settings use empty geometry yet expect the setting to be named, so
    // settings have to be checked before the search for walkable ground.
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavBuildSettings lowAgent;
    lowAgent.agentHeight = 0.1f;
    NavBuildSettings badSlope;
    badSlope.maxSlope = 90;
    NavTriangleMesh broken = square(5, true);
    // Three indices are added to keep the count a multiple of three. That leaves index 9, in a
    // mesh of four vertices, as the only error.
    broken.indices.push_back(9);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    NavTriangleMesh notFinite = square(5, true);
    notFinite.vertices[1].x = INFINITY;
    NavBox obstacle{{0, -0.5f, 0}, {10, 0.5f, 10}, glm::quat(1, 0, 0, 0), NavSurfaceKind::Obstacle};
    NavBox badArea{{0, -0.5f, 0}, {10, 0.5f, 10}};
    badArea.area = 16;
    NavBox negative{{0, -0.5f, 0}, {-1, 0.5f, 10}};

    // Two cases depend on sizes. The narrow floor is 2 x 0.4 = 0.8 m wide, less than the 1 m an
    // agent of radius 0.5 m takes up. The ceiling's underside is at 1.5 - 0.5 = 1 m, and it
    // reaches 1 m past the floor on all sides so that no uncovered rim stays walkable.
    const Case cases[] = {
        {"nothing at all", {"Empty scene", {}, {}}, {}, "no walkable surface"},
        {"only obstacles", {"Empty scene", {obstacle}, {}}, {}, "no walkable surface"},
        {"a floor too narrow for the agent",
         {"Empty scene", {NavBox{{0, 0, 0}, {0.4f, 0.1f, 10}}}, {}},
         {},
         "no room for an agent of radius 0.5 m"},
        {"a floor under a low ceiling",
         {"Empty scene",
          {NavBox{{0, -0.5f, 0}, {10, 0.5f, 10}},
           NavBox{{0, 1.5f, 0}, {11, 0.5f, 11}, glm::quat(1, 0, 0, 0), NavSurfaceKind::Obstacle}},
          {}},
         {},
         "no room"},
        {"zero cell size", {"Empty scene", {}, {}}, zeroCell, "cell size 0 m"},
        {"agent lower than three cells", {"Empty scene", {}, {}}, lowAgent, "agent height 0.1 m"},
        {"vertical slope limit", {"Empty scene", {}, {}}, badSlope, "max slope 90"},
        {"index past the vertices", {"Empty scene", {}, {broken}}, {}, "mesh 0 has index 9"},
        {"infinite vertex", {"Empty scene", {}, {notFinite}}, {}, "mesh 0 has a vertex"},
        {"area out of range", {"Empty scene", {badArea}, {}}, {}, "box 0 has area 16"},
        {"negative size", {"Empty scene", {negative}, {}}, {}, "box 0 has a negative size"},
    };
    for (const Case& c : cases) {
        engine::NavBuildResult result = NavMesh::build(c.geometry, c.settings);
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.error.find("\"Empty scene\""), std::string::npos) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << c.what << ": " << result.error;
    }
}

} // namespace

// The drawn surface is the queried one: every triangle lies on the mesh, covers the walkable ground once,
// and carries its area.
TEST(NavMeshTriangles, CoverTheWalkableSurfaceWithTheirAreas) {
    auto walled = navtest::buildOrFail(navtest::walledLevel());
    ASSERT_TRUE(walled);
    const engine::NavMeshTriangles tris = walled->triangles();
    // A polygon gives at least one triangle. For a mesh without polygons the unsigned subtraction
    // wraps to the largest value, so the assertion fails then too.
    ASSERT_GT(tris.triangleCount(), std::size_t(walled->polygonCount()) - 1);
    ASSERT_EQ(tris.areas.size(), tris.triangleCount());
    float area = 0.0f;
    float islandArea = 0.0f;
    for (std::size_t t = 0; t < tris.triangleCount(); ++t) {
        glm::vec3 corner[3];
        for (int k = 0; k < 3; ++k) {
            // Must come before the read on the next line: the assertion leaves the test on a bad
            // index, which would otherwise read past the vertices.
            ASSERT_LT(tris.indices[t * 3 + std::size_t(k)], tris.vertices.size());
            corner[k] = tris.vertices[tris.indices[t * 3 + std::size_t(k)]];
        }
        const glm::vec3 centre = (corner[0] + corner[1] + corner[2]) / 3.0f;
        EXPECT_NEAR(centre.y, 0.0f, 0.15f) << "triangle " << t;
        EXPECT_FALSE(navtest::insideWall(centre)) << "triangle " << t;
        EXPECT_TRUE(walled->samplePosition(centre, 0.2f)) << "triangle " << t;
        EXPECT_EQ(tris.areas[t], 0);
        // Area seen from above, from x and z only. The absolute value makes the corner order
        // irrelevant.
        const float triangleArea = 0.5f * std::abs((corner[1].x - corner[0].x) * (corner[2].z - corner[0].z) -
                                                   (corner[2].x - corner[0].x) * (corner[1].z - corner[0].z));
        area += triangleArea;
        // The main floor ends at x = 10 and the island lies around x = 20, so 15 separates the
        // two.
        if (centre.x > 15.0f)
            islandArea += triangleArea;
    }
    // Recast keeps the walkable area about 0.8 m from edges here (the agent radius rounded up to whole
    // cells, and the simplified contours): 18.4 x 18.4 m of floor less the wall's widened footprint
    // (14.2 x 2.1 m), plus the island's 4.4 x 4.4 m.
    EXPECT_NEAR(islandArea, 4.4f * 4.4f, 3.0f);
    // 338.6 - 29.8 + 19.4 = 328.1 m². A surface with large holes, or one covered twice, falls
    // outside the margin of 10.
    EXPECT_NEAR(area, 18.4f * 18.4f - 14.2f * 2.1f + 4.4f * 4.4f, 10.0f);

    auto split = navtest::buildOrFail(twoAreaLevel());
    ASSERT_TRUE(split);
    const engine::NavMeshTriangles halves = split->triangles();
    int west = 0, eastern = 0;
    for (std::size_t t = 0; t < halves.triangleCount(); ++t) {
        float x = 0.0f;
        for (int k = 0; k < 3; ++k)
            x += halves.vertices[halves.indices[t * 3 + std::size_t(k)]].x / 3.0f;
        // Sorts triangles by the x of their centre. Those within 0.2 m of the border are left out,
        // since cell rounding may put them on either side.
        if (x < -0.2f) {
            ++west;
            EXPECT_EQ(halves.areas[t], 0) << "triangle " << t << " at x " << x;
        } else if (x > 0.2f) {
            ++eastern;
            EXPECT_EQ(halves.areas[t], 3) << "triangle " << t << " at x " << x;
        }
    }
    // Without these counts the test would pass even if no triangle had been compared on one of the
    // sides.
    EXPECT_GT(west, 0);
    EXPECT_GT(eastern, 0);
}
