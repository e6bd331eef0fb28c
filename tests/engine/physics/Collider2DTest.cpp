#include "engine/physics/Collider2D.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

// Records each 2D contact its object hears.
class Listener : public Component {
protected:
    void onTrigger2D(Component& other) override {
        heard().push_back(entity().name() + "<" + other.entity().name());
    }
};

void turnZ(Entity& e, float degrees) {
    e.transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

class Collider2DTest : public testing::Test {
protected:
    Entity& canvas = makeCanvas();
    Entity& wheel = makeElement(canvas, "Wheel", {500, 500}, {400, 400});
    Entity& ring = makeElement(wheel, "Ring", {200, 200}, {400, 400});

    Collider2DTest() { heard().clear(); }

    Entity& segment(const std::string& name, glm::vec2 centre) {
        Entity& s = makeElement(ring, name, centre, {40, 40});
        s.addComponent<BoxCollider2D>().isTrigger = true;
        s.addComponent<Listener>();
        return s;
    }
    Entity& pointer(glm::vec2 centre) {
        Entity& p = makeElement(canvas, "Pointer", centre, {20, 20});
        p.addComponent<CircleCollider2D>();
        p.addComponent<Rigidbody2D>();
        p.addComponent<Listener>();
        return p;
    }
};

TEST_F(Collider2DTest, ContactsFollowTheRotationOfEveryAncestorTheTriggerFirst) {
    segment("50", {200, 380});  // at the top of the wheel
    segment("100", {380, 200}); // at its right
    pointer({500, 690});
    Physics2D::contactPass();
    EXPECT_EQ(heard(), (std::vector<std::string>{"50<Pointer", "Pointer<50"}));
    Physics2D::contactPass();
    EXPECT_EQ(heard().size(), 2u) << "a contact that goes on enters once";

    // A quarter turn of the wheel and another of the ring between: the bottom segment comes up.
    turnZ(wheel, 45);
    turnZ(ring, 45);
    Physics2D::contactPass();
    EXPECT_EQ(heard(), (std::vector<std::string>{"50<Pointer", "Pointer<50", "100<Pointer", "Pointer<100"}));
    EXPECT_EQ(Physics2D::contactCount(), 1u);
    EXPECT_EQ(Trace::find("physics", "contact2d"),
              (std::vector<std::string>{"0.000 physics contact2d Canvas/Wheel/Ring/50 Canvas/Pointer",
                                        "0.000 physics contact2d Canvas/Wheel/Ring/100 Canvas/Pointer"}));

    // Turning back re-enters the first segment.
    turnZ(wheel, 0);
    turnZ(ring, 0);
    Physics2D::contactPass();
    EXPECT_EQ(heard().back(), "Pointer<50");
}

TEST_F(Collider2DTest, ShapesMeetOnlyWhereTheyOverlapAndOnlyWithATriggerAndABody) {
    Entity& diamond = segment("Diamond", {200, 200});
    turnZ(diamond, 45);
    const auto shape = diamond.getComponent<BoxCollider2D>()->screenShape();
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->centre.x, 500, 1e-3);
    EXPECT_NEAR(shape->centre.y, 500, 1e-3);
    // The turned square reaches 28.3 px along the axes: a point 25 px off touches it, the box would too,
    // but one at 22 px along a diagonal lies outside the diamond while inside the unturned square.
    Collider2D::Shape probe;
    probe.circle = true;
    probe.radius = 1;
    probe.centre = {527, 500};
    EXPECT_TRUE(Collider2D::overlap(*shape, probe));
    probe.centre = {519, 519};
    EXPECT_FALSE(Collider2D::overlap(*shape, probe));

    // Two triggers without a body never report; a body on either side makes them.
    Entity& other = segment("Other", {210, 200});
    Physics2D::contactPass();
    EXPECT_TRUE(heard().empty());
    other.addComponent<Rigidbody2D>();
    Physics2D::contactPass();
    EXPECT_EQ(heard().size(), 2u);
    // A body disabled no longer counts; a disabled collider takes no part.
    other.getComponent<Rigidbody2D>()->setEnabled(false);
    Physics2D::contactPass();
    EXPECT_EQ(Physics2D::contactCount(), 0u);
    other.getComponent<Rigidbody2D>()->setEnabled(true);
    Physics2D::contactPass();
    EXPECT_EQ(Physics2D::contactCount(), 1u);
    other.setActive(false);
    Physics2D::contactPass();
    EXPECT_EQ(Physics2D::contactCount(), 0u);
}

// A laid-out element's collider sits on its cell, sized in canvas px as the element's own would be.
TEST_F(Collider2DTest, ShapesInALayoutGroupFollowTheCell) {
    Entity& row = makeElement(canvas, "Row", {500, 100}, {600, 100});
    auto& group = row.addComponent<LayoutGroup>();
    group.layout = LayoutKind::Row;
    group.cellSize = {100, 100};
    makeElement(row, "First", {0, 0}, {40, 40});
    Entity& second = makeElement(row, "Second", {0, 0}, {40, 40});
    auto& box = second.addComponent<BoxCollider2D>();
    box.size = {30, 20};
    auto& circle = second.addComponent<CircleCollider2D>();
    const auto b = box.screenShape();
    const auto c = circle.screenShape();
    ASSERT_TRUE(b && c);
    EXPECT_EQ(b->centre, glm::vec2(350, 100)); // the second cell of a row starting at x = 200
    EXPECT_EQ(b->half, glm::vec2(15, 10));
    EXPECT_EQ(c->radius, 50); // half the cell's smaller side
}

} // namespace
} // namespace engine
