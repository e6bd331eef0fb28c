/*
 * Checks which camera is active, how it maps between screen points and world rays, what its
 * frustum lets through and which lens values content may set. The tests build cameras on entities
 * of the shared World and read Camera::active(), which follows the enabled and active switches.
 * Poses and the screen size are picked so that expected values can be worked out by hand. The last
 * test goes through scene files in a temporary directory instead of calling setters.
 */
#include "engine/render/Camera.h"

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/Screen.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Compares by component with a small tolerance, since rotations go through float trigonometry and
// seldom land on exact values.
void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class CameraTest : public testing::Test {
protected:
    // 200 by 100 gives an aspect ratio of 2 and a centre at (100, 50); the numbers in the tests
    // below rest on this.
    void SetUp() override { Screen::setSize(200, 100); }
    // The World holds the entity, and the returned reference is good only while that entity
    // exists. The pose is in place before the component is added; angles are in degrees.
    Camera& camera(const char* name, glm::vec3 position = glm::vec3(0), glm::vec3 euler = glm::vec3(0)) {
        Entity& e = World::get().createEntity(name);
        e.transform().setPosition(position);
        e.transform().setEulerAngles(euler);
        return e.addComponent<Camera>();
    }
};

TEST_F(CameraTest, TheMostRecentlyEnabledCameraIsActive) {
    EXPECT_EQ(Camera::active(), nullptr);
    Camera& a = camera("A");
    EXPECT_EQ(Camera::active(), &a);
    Camera& b = camera("B");
    EXPECT_EQ(Camera::active(), &b);
    a.setEnabled(false);
    EXPECT_EQ(Camera::active(), &b);
    // Enabling again counts as the most recent enabling, so A passes B although it was created
    // first.
    a.setEnabled(true);
    EXPECT_EQ(Camera::active(), &a);
    a.entity().setActive(false);
    EXPECT_EQ(Camera::active(), &b) << "an inactive entity's camera does not render";
    b.setEnabled(false);
    EXPECT_EQ(Camera::active(), nullptr);
    a.entity().setActive(true);
    EXPECT_EQ(Camera::active(), &a);
    World::get().destroy(a.entity());
    // The result is read after a step, so the test promises nothing about the moment between
    // destroy and the step.
    World::get().step(0.02f);
    EXPECT_EQ(Camera::active(), nullptr);
}

TEST_F(CameraTest, RaysFollowTheEntityPoseAndTheScreen) {
    // A yaw of 90 degrees turns the forward axis from +Z to +X.
    Camera& c = camera("Cam", {1, 2, 3}, {0, 90, 0});
    Ray centre = c.screenPointToRay({100, 50});
    expectNear(centre.origin, {1, 2, 3});
    expectNear(centre.direction, {1, 0, 0});
    expectNear(c.centreRay().direction, {1, 0, 0});
    // 90 degrees vertically: the top edge is 45 degrees up.
    c.setFieldOfView(90);
    // Screen y grows upwards, so (100, 100) is the middle of the top edge. Half of 90 degrees has
    // tangent 1, so the ray rises one unit for each unit forward along +X.
    expectNear(c.screenPointToRay({100, 100}).direction, glm::normalize(glm::vec3(1, 1, 0)));
}

TEST_F(CameraTest, WorldPointsMapBackToTheScreenPointsOfTheirRays) {
    Camera& c = camera("Cam", {0, 1, 0}, {10, 30, 0});
    for (glm::vec2 p : {glm::vec2(100, 50), glm::vec2(0, 0), glm::vec2(180, 20), glm::vec2(37, 99)}) {
        Ray r = c.screenPointToRay(p);
        // The distance 7 is arbitrary: a point anywhere along the ray must come back to the same
        // pixel.
        Camera::ScreenPoint s = c.worldToScreenPoint(r.origin + r.direction * 7.0f);
        EXPECT_TRUE(s.inFront);
        EXPECT_NEAR(s.position.x, p.x, 1e-2f);
        EXPECT_NEAR(s.position.y, p.y, 1e-2f);
        Camera::ScreenPoint behind = c.worldToScreenPoint(r.origin - r.direction * 7.0f);
        EXPECT_FALSE(behind.inFront);
        EXPECT_NEAR(behind.depth, -s.depth, 1e-3f);
        // Behind, the pixel is the one the reversed ray leaves through: the direction to turn reads off it.
        EXPECT_NEAR(behind.position.x, p.x, 1e-2f);
        EXPECT_NEAR(behind.position.y, p.y, 1e-2f);
    }
}

TEST_F(CameraTest, APointOnTheCameraPlaneMapsToTheCentreAndViewAxesFollowThePose) {
    Camera& c = camera("Cam", {1, 0, 0});
    // Seen from (1, 0, 0) the point lies at (3, 2, 0), so its depth is 0 and a perspective divide
    // has no answer. The screen centre is returned in its place, and the view vector still tells
    // the direction.
    Camera::ScreenPoint side = c.worldToScreenPoint({4, 2, 0});
    EXPECT_EQ(side.depth, 0);
    EXPECT_FALSE(side.inFront);
    EXPECT_EQ(side.position, glm::vec2(100, 50));
    expectNear(side.view, {3, 2, 0});
    c.transform().setEulerAngles({0, 90, 0}); // looks along +X; its right is -Z
    // Taken after the turn, so that it describes the new pose.
    const ScreenProjection projection = c.projection();
    // The offset from the camera is (0, 0, -3), and with -Z as the right axis that is 3 to the
    // right.
    expectNear(projection.toView({1, 0, -3}), {3, 0, 0});
    // The offset (3, 2, 0) runs 3 along the view direction and 2 up, which gives (0, 2, 3).
    expectNear(projection.toView({4, 2, 0}), {0, 2, 3});
    expectNear(projection.toView({-1, 0, 0}), {0, 0, -2});
    EXPECT_EQ(projection.screenSize(), glm::vec2(200, 100));
    EXPECT_EQ(projection.centre(), glm::vec2(100, 50));
}

TEST_F(CameraTest, FrustumTestsPointsAndBoxes) {
    Camera& c = camera("Cam");
    c.setFieldOfView(90); // half-height 1 per metre of depth, half-width 2
    c.setClipPlanes(0.5f, 20);
    struct Case {
        glm::vec3 point;
        bool visible;
    };
    // At depth 5 the half-width is 10 and the half-height 5, so 9.9 and 4.9 are inside while 10.1
    // and -5.1 are outside. Depth 0.2 falls short of the near plane at 0.5, and 25 lies past the
    // far plane at 20.
    for (Case k : {Case{{0, 0, 5}, true}, Case{{0, 0, -5}, false}, Case{{0, 0, 0.2f}, false},
                   Case{{0, 0, 25}, false}, Case{{9.9f, 0, 5}, true}, Case{{10.1f, 0, 5}, false},
                   Case{{0, 4.9f, 5}, true}, Case{{0, -5.1f, 5}, false}})
        EXPECT_EQ(c.isVisible(k.point), k.visible) << k.point.x << " " << k.point.y << " " << k.point.z;
    EXPECT_TRUE(c.isVisible(Aabb{{-1, -1, -1}, {1, 1, 1}}))
        << "a box around the camera reaches into the view";
    // At depth 4 the view reaches x = 8, so the near corners at x = 9 are outside; at depth 6 it
    // reaches 12, so part of the box is inside. Testing a single corner would not settle it.
    EXPECT_TRUE(c.isVisible(Aabb{{9, 0, 4}, {12, 1, 6}})) << "a box across the side plane";
    // The deepest face is at 5, where the view ends at x = 10, short of the box's nearest side at
    // 11.
    EXPECT_FALSE(c.isVisible(Aabb{{11, 0, 4}, {13, 1, 5}}));
    EXPECT_FALSE(c.isVisible(Aabb{{-1, -1, 21}, {1, 1, 30}}));
    c.transform().setEulerAngles({0, 180, 0});
    EXPECT_TRUE(c.isVisible(glm::vec3(0, 0, -5)));
    EXPECT_FALSE(c.isVisible(glm::vec3(0, 0, 5)));
}

TEST_F(CameraTest, ContentSetsTheLensAndRefusesAnImpossibleOne) {
    registerRender();
    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("stealth-camera-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Content::setRoot(dir);
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before it is loaded.
    std::ofstream(dir / "good.json") << R"({"scene": "S", "objects": [{"name": "Cam", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 50}}]}]})";
    // Half of 180 degrees has no finite tangent, so no such view exists. Two wrong fields in one
    // component show that the first fault does not hide the second.
    std::ofstream(dir / "bad.json") << R"({"scene": "S", "objects": [{"name": "Cam", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 180, "farClipPlane": 0.2}}]}]})";
    Content::Result good = Content::loadScene("good.json");
    ASSERT_TRUE(good.ok()) << good.faults[0].text();
    Camera* c = good.roots[0]->getComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fieldOfView(), 45);
    EXPECT_FLOAT_EQ(c->nearClipPlane(), 0.1f);
    EXPECT_EQ(c->farClipPlane(), 50);
    Content::Result bad = Content::loadScene("bad.json");
    ASSERT_EQ(bad.faults.size(), 2u);
    EXPECT_EQ(bad.faults[0].pointer, "/objects/0/components/0/fields/fieldOfView");
    EXPECT_EQ(bad.faults[1].pointer, "/objects/0/components/0/fields/farClipPlane");
    // A scene with faults hands back no entities, not even the object that carried the bad
    // component.
    EXPECT_TRUE(bad.roots.empty());
    fs::remove_all(dir);
}

} // namespace
} // namespace engine
