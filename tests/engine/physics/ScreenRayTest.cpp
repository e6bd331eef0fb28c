/*
 * Checks that screenPointToRay turns a pixel of a CameraView into a ray from the camera position
 * with a unit direction, for a plain camera and a rotated one. Pixel y grows upwards: y = 0 is the
 * bottom edge.
 */
#include "engine/physics/ScreenRay.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

void expectClose(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(ScreenRay, CentreLooksAheadAndEdgesSpanTheFieldOfView) {
    CameraView cam;
    cam.position = {1, 2, 3};
    cam.verticalFov = 90;
    cam.screenSize = {200, 100};
    Ray centre = screenPointToRay(cam, {100, 50});
    EXPECT_EQ(centre.origin, cam.position);
    expectClose(centre.direction, {0, 0, 1});
    // 90 degrees vertically: the top edge is 45 degrees up; a 2:1 screen reaches twice as far sideways.
    expectClose(screenPointToRay(cam, {100, 100}).direction, glm::normalize(glm::vec3(0, 1, 1)));
    expectClose(screenPointToRay(cam, {0, 50}).direction, glm::normalize(glm::vec3(-2, 0, 1)));
    // The corner at x = 200, y = 0 is bottom right, hence 2 sideways and -1 vertically before
    // normalizing.
    expectClose(screenPointToRay(cam, {200, 0}).direction, glm::normalize(glm::vec3(2, -1, 1)));
}

TEST(ScreenRay, FollowsTheCameraRotation) {
    CameraView cam;
    cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)); // +Z turns to +X
    cam.screenSize = {640, 480};
    expectClose(screenPointToRay(cam, {320, 240}).direction, {1, 0, 0});
    glm::vec3 up = screenPointToRay(cam, {320, 480}).direction;
    // The test leaves verticalFov at its default, which must be 60 degrees for the top edge to lie
    // 30 from the centre.
    EXPECT_NEAR(std::acos(glm::dot(up, glm::vec3(1, 0, 0))), glm::radians(30.0f), 1e-5f);
    EXPECT_GT(up.y, 0);
}

} // namespace
} // namespace engine
