/*
 * Checks where an indicator for a world position lands on the screen: on the target's own pixel
 * inside the margin, or else on the inset edge with an angle toward the target. Angles are in
 * degrees, counted from right through up, so 270 points down. Expected values come from a table
 * for a simple camera and from the projection itself for a tilted one.
 */
#include "platform/indicators/IndicatorPlacement.h"

#include <cmath>
#include <gtest/gtest.h>

namespace indicators {
namespace {

// A camera at the origin looking along +Z over a 200 x 100 screen with a 90 degree vertical field: 50
// pixels per unit of x/z and y/z. A 10 pixel margin leaves 90 x 40 pixels either side of the centre.
engine::ScreenProjection straightAhead() {
    engine::CameraView view;
    view.verticalFov = 90;
    view.screenSize = {200, 100};
    return engine::ScreenProjection(view);
}

TEST(IndicatorPlacement, OnScreenTargetsKeepTheirPixelAndOthersSitOnTheInsetEdgeTowardTheTurn) {
    struct Case {
        const char* what;
        glm::vec3 target;
        bool onScreen;
        glm::vec2 position;
        float angle;
    };
    // Up and right at {10, 10, 5} projects 100 pixels out on both axes. The vertical room of 40
    // runs out first, so both shrink to 40, giving {140, 90} at 45 degrees. Straight behind has no
    // sideways direction to follow and falls back to down.
    const Case cases[] = {
        {"ahead", {0, 0, 5}, true, {100, 50}, 0},
        {"ahead, right of centre", {4, 0, 5}, true, {140, 50}, 0},
        {"ahead, near the corner", {8, 3, 5}, true, {180, 80}, 0},
        {"ahead, past the right margin", {10, 0, 5}, false, {190, 50}, 0},
        {"ahead, past the left edge", {-12, 0, 5}, false, {10, 50}, 180},
        {"ahead, above", {0, 5, 5}, false, {100, 90}, 90},
        {"ahead, up and right", {10, 10, 5}, false, {140, 90}, 45},
        {"behind, to the right: turn right", {3, 0, -5}, false, {190, 50}, 0},
        {"behind, to the left: turn left", {-3, 0, -5}, false, {10, 50}, 180},
        {"behind, low on the left", {-3, -3, -5}, false, {60, 10}, 225},
        {"straight behind: down", {0, 0, -5}, false, {100, 10}, 270},
        {"on the camera's plane, right", {5, 0, 0}, false, {190, 50}, 0},
        {"at the camera", {0, 0, 0}, false, {100, 10}, 270},
    };
    const engine::ScreenProjection projection = straightAhead();
    for (const Case& c : cases) {
        const IndicatorPlacement p = placeIndicator(projection, c.target, 10);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.what;
        EXPECT_NEAR(p.position.x, c.position.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-3f) << c.what;
        // The angle is compared just for arrows; a target on screen has no edge to point from.
        if (!c.onScreen) {
            EXPECT_NEAR(p.angle, c.angle, 1e-3f) << c.what;
        }
    }
}

TEST(IndicatorPlacement, ABehindTargetPointsAlongTheMirroredProjection) {
    engine::CameraView view;
    view.position = {1, 2, 3};
    view.rotation = glm::quat(glm::radians(glm::vec3(10, 40, 0)));
    view.screenSize = {1920, 1080};
    const engine::ScreenProjection projection(view);
    for (glm::vec3 target : {glm::vec3(-4, 1, -6), glm::vec3(3, 8, -2), glm::vec3(0, -5, -9)}) {
        const engine::ScreenProjection::Point point = projection.toScreen(target);
        ASSERT_FALSE(point.inFront);
        // Dividing by a negative depth flips both axes, so the raw point of a target behind lies
        // on the wrong side of the centre. Subtracting it from the centre turns it round.
        const glm::vec2 mirrored = projection.centre() - point.position;
        const IndicatorPlacement p = placeIndicator(projection, target, 50);
        ASSERT_FALSE(p.onScreen);
        const glm::vec2 arrow = p.position - projection.centre();
        EXPECT_NEAR(glm::dot(glm::normalize(arrow), glm::normalize(mirrored)), 1.0f, 1e-4f);
        // atan2 gives negative angles below the centre, so 360 is added there to match: -90
        // becomes 270.
        EXPECT_NEAR(glm::degrees(std::atan2(arrow.y, arrow.x)) + (arrow.y < 0 ? 360.0f : 0.0f), p.angle,
                    1e-2f);
        // Half the screen less the margin: 960 - 50 = 910 across and 540 - 50 = 490 up.
        const bool onEdge =
            std::abs(std::abs(arrow.x) - 910) < 0.5f || std::abs(std::abs(arrow.y) - 490) < 0.5f;
        EXPECT_TRUE(onEdge) << arrow.x << " " << arrow.y;
    }
}

TEST(IndicatorPlacement, AMarginWiderThanTheScreenPinsArrowsToTheCentreLine) {
    // A margin of 500 exceeds half of either side, so the inset shrinks to nothing instead of
    // turning negative, while the angle still points right.
    const IndicatorPlacement p = placeIndicator(straightAhead(), {30, 0, 5}, 500);
    EXPECT_FALSE(p.onScreen);
    EXPECT_EQ(p.position, glm::vec2(100, 50));
    EXPECT_EQ(p.angle, 0);
}

} // namespace
} // namespace indicators
