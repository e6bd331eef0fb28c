/*
 * Checks where UiRect puts a box on the screen, first through a table of single rects and then
 * through small parent-child trees. A rect's pivot lands at the anchor point of its parent's box
 * plus its position, the size spreads around that pivot, and the canvas scale turns the result
 * into screen pixels. Screen and World are shared global state, so a case that depends on a
 * particular screen size sets it before its canvas is made. Expected values are in screen pixels,
 * with y growing upwards from the bottom-left corner.
 */
#include "UiTestScene.h"
#include "engine/ui/Screen.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

// One row of the table: the screen and rect settings that go in, and the box corners that must
// come out. The rows are brace-initialised by position, so the order of the fields is part of the
// table's format.
struct LayoutCase {
    const char* what;
    glm::ivec2 screen;
    // Anchor and pivot are fractions of the parent's box and of the rect itself. Position and size
    // are in canvas pixels, before the canvas scale.
    glm::vec2 anchor, pivot, position, size;
    glm::vec3 scale;
    // Expected corners in screen pixels, after both the canvas scale and the local scale.
    glm::vec2 min, max;
};

class UiLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, PlacesTheBoxOnTheScreen) {
    const LayoutCase& c = GetParam();
    Screen::setSize(c.screen.x, c.screen.y);
    Entity& canvas = makeCanvas();
    Entity& e = World::get().createEntity("E", &canvas);
    auto& rect = e.addComponent<UiRect>();
    rect.setAnchor(c.anchor);
    rect.setPivot(c.pivot);
    rect.setPosition(c.position);
    rect.setSize(c.size);
    // The local scale belongs to the transform and not to the rect, so this also covers
    // screenBox() combining the two.
    e.transform().setLocalScale(c.scale);
    auto box = rect.screenBox();
    // The box is optional. The fatal assertion ends the test here, since the lines below
    // dereference it.
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->min.x, c.min.x, 1e-3) << c.what;
    EXPECT_NEAR(box->min.y, c.min.y, 1e-3) << c.what;
    EXPECT_NEAR(box->max.x, c.max.x, 1e-3) << c.what;
    EXPECT_NEAR(box->max.y, c.max.y, 1e-3) << c.what;
}

// The centred row puts the pivot at (960, 540) and spreads 50 and 25 to each side, giving (910,
// 515) to (1010, 565). In the corner row the pivot is the box's own top-right, at 1920 - 10 and
// 1080 - 10. Scaling by 2 about a bottom-left pivot leaves (10, 10) in place and moves the far
// corner to 10 + 200 and 10 + 100. At 960x540 the scale is 0.5, so the pivot falls on (100, 50)
// and the size becomes 50x25. At 3840x1080 it stays 1: the pivot is 1920 + 100 = 2020.
INSTANTIATE_TEST_SUITE_P(Cases, UiLayout,
                         testing::Values(LayoutCase{"centred",
                                                    {1920, 1080},
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {100, 50},
                                                    {1, 1, 1},
                                                    {910, 515},
                                                    {1010, 565}},
                                         LayoutCase{"top-right corner, pivot at its own corner",
                                                    {1920, 1080},
                                                    {1, 1},
                                                    {1, 1},
                                                    {-10, -10},
                                                    {100, 50},
                                                    {1, 1, 1},
                                                    {1810, 1020},
                                                    {1910, 1070}},
                                         LayoutCase{"scaled about the pivot",
                                                    {1920, 1080},
                                                    {0, 0},
                                                    {0, 0},
                                                    {10, 10},
                                                    {100, 50},
                                                    {2, 2, 1},
                                                    {10, 10},
                                                    {210, 110}},
                                         LayoutCase{"half-size screen halves everything",
                                                    {960, 540},
                                                    {0, 0},
                                                    {0.5f, 0.5f},
                                                    {200, 100},
                                                    {100, 50},
                                                    {1, 1, 1},
                                                    {75, 37.5f},
                                                    {125, 62.5f}},
                                         LayoutCase{"wider screen: the height decides the scale",
                                                    {3840, 1080},
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {100, 0},
                                                    {100, 50},
                                                    {1, 1, 1},
                                                    {1970, 515},
                                                    {2070, 565}}));

TEST(UiLayoutTree, ChildrenFollowTheirParentAndElementsWithoutRectFillIt) {
    Entity& canvas = makeCanvas();
    Entity& panel = makeElement(canvas, "Panel", {500, 500}, {200, 200});
    // Scaling about its centre shrinks the panel from 200 to 100 pixels, so it covers (450, 450)
    // to (550, 550). The scale reaches the child too, whose 100 pixels become 50 around the
    // panel's corner at (450, 450).
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    Entity& child = makeElement(panel, "Child", {0, 0}, {100, 100}); // centred on the panel's corner
    Entity& plain = World::get().createEntity("Plain", &panel);

    auto childBox = child.getComponent<UiRect>()->screenBox();
    ASSERT_TRUE(childBox);
    EXPECT_EQ(childBox->min, glm::vec2(425, 425));
    EXPECT_EQ(childBox->max, glm::vec2(475, 475));
    // An entity without a UiRect still has a frame, which is its parent's box unchanged.
    auto plainFrame = UiRect::frameOf(plain);
    ASSERT_TRUE(plainFrame);
    EXPECT_EQ(plainFrame->box.min, glm::vec2(450, 450));
    EXPECT_EQ(plainFrame->box.max, glm::vec2(550, 550));

    Entity& loose = World::get().createEntity("Loose");
    // Without a canvas above it an entity has no frame, and a path that finds nothing gives an
    // empty result instead of a point such as (0, 0).
    EXPECT_FALSE(UiRect::frameOf(loose));
    EXPECT_FALSE(UiRect::screenCentreOf("Nowhere/At/All"));
    auto centre = UiRect::screenCentreOf("Canvas/Panel/Child");
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, glm::vec2(450, 450));
}

TEST(UiLayoutTree, ScreenPositionMovesThePivotToAPoint) {
    Screen::setSize(960, 540); // half scale
    Entity& canvas = makeCanvas();
    Entity& slot = makeElement(canvas, "Slot", {400, 400}, {100, 100});
    Entity& icon = makeElement(slot, "Icon", {50, 50}, {80, 80});
    auto& rect = *icon.getComponent<UiRect>();
    // The slot's corner is at 400 - 50 = 350 canvas pixels and the icon's centre 50 further, at
    // 400, which the half scale shows at 200.
    EXPECT_EQ(rect.screenPosition(), glm::vec2(200, 200));
    rect.setScreenPosition({300, 120});
    EXPECT_EQ(rect.screenPosition(), glm::vec2(300, 120));
    EXPECT_EQ(rect.screenBox()->centre(), glm::vec2(300, 120));
    // Moved to another parent, the same screen point is kept by setting it again.
    Entity& holder = World::get().createEntity("Holder", &canvas);
    // Holder has no rect and so fills the canvas. Positions now count from the canvas corner
    // instead of the slot's corner at (350, 350): the screen point (300, 120) is (600, 240) under
    // the holder but was (250, -110) under the slot.
    icon.transform().setParent(&holder.transform());
    rect.setScreenPosition({300, 120});
    EXPECT_EQ(rect.screenBox()->centre(), glm::vec2(300, 120));
}

} // namespace
} // namespace engine
