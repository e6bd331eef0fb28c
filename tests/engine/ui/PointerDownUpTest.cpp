/*
 * Checks which component hears a press, its release and a click when pointers leave, overlap, get
 * cancelled or lose their target. Pad components write what they are told into the shared events
 * list, and the tests compare the whole list, so an extra or misplaced call fails too. The fixture
 * sets up two pads side by side, the right one with a child picture that has no handler. Input
 * goes through PointerDispatcher, which keeps the press of each pointer id apart from the others.
 */
#include "UiTestScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

// Outlives a single test, so the fixture's constructor empties it before building the scene.
std::vector<std::string> events;

// A hold control: writes what it is told, with the element under the pointer.
class Pad : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    void onPointerDown(const PointerEvent& e) override {
        events.push_back(entity().name() + " down " + std::to_string(e.pointerId));
        if (disableOnDown)
            setEnabled(false);
    }
    void onPointerUp(const PointerEvent& e) override {
        events.push_back(entity().name() + " up " + std::to_string(e.pointerId) + " over " +
                         (e.hit ? e.hit->name() : "none"));
    }
    void onPointerClick(const PointerEvent&) override { events.push_back(entity().name() + " click"); }
    // Lets a pad switch itself off inside its own press, to see whether the matching release still
    // arrives.
    bool disableOnDown = false;
};

class PointerDownUp : public testing::Test {
protected:
    PointerDownUp() {
        events.clear();
        Entity& canvas = makeCanvas();
        // Left spans x 50 to 150 and Right 350 to 450, both y 50 to 150. The knob sits at (400,
        // 100) on screen and reaches from 390 to 410, so (430, 100) is on Right but off the knob.
        left = &makeElement(canvas, "Left", {100, 100}, {100, 100});
        left->addComponent<Image>();
        leftPad = &left->addComponent<Pad>();
        right = &makeElement(canvas, "Right", {400, 100}, {100, 100});
        right->addComponent<Image>();
        right->addComponent<Pad>();
        // A child picture with no handler: presses on it reach its parent's pad.
        makeElement(*right, "Knob", {50, 50}, {20, 20}).addComponent<Image>();
    }
    Entity* left = nullptr;
    Entity* right = nullptr;
    Pad* leftPad = nullptr;
};

TEST_F(PointerDownUp, TheElementPressedHearsTheReleaseWhereverThePointerIs) {
    PointerDispatcher::pointerDown(3, {100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 3"}));
    PointerDispatcher::pointerMove(3, {430, 100});
    PointerDispatcher::pointerUp(3, {430, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 3", "Left up 3 over Right"}))
        << "released over another element: no click on either";
    EXPECT_FALSE(PointerDispatcher::isPressed(3));
}

TEST_F(PointerDownUp, TwoFingersHoldTwoControlsAtOnce) {
    PointerDispatcher::pointerDown(1, {100, 100});
    PointerDispatcher::pointerDown(2, {400, 100}); // on the knob
    PointerDispatcher::pointerUp(1, {100, 100});
    PointerDispatcher::pointerUp(2, {0, 0});
    // The click follows the release and goes to Left alone, since the second pointer let go away
    // from Right.
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 1", "Right down 2", "Left up 1 over Left",
                                                "Left click", "Right up 2 over none"}));
}

TEST_F(PointerDownUp, ACancelOrALostReleaseStillLetsGo) {
    PointerDispatcher::pointerDown(1, {100, 100});
    PointerDispatcher::cancel(1);
    PointerDispatcher::pointerDown(1, {400, 100});
    PointerDispatcher::pointerDown(1, {100, 100}); // the earlier press never saw its release
    // The second press first closes the open one, so Right hears its release before Left hears its
    // press. Both forced releases report no element, and neither makes a click.
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 1", "Left up 1 over none", "Right down 1",
                                                "Right up 1 over none", "Left down 1"}));
}

TEST_F(PointerDownUp, ADisabledControlIsNotPressedButAPressedOneHearsItsRelease) {
    leftPad->setEnabled(false);
    PointerDispatcher::pointerDown(1, {100, 100});
    PointerDispatcher::pointerUp(1, {100, 100});
    EXPECT_TRUE(events.empty());
    leftPad->setEnabled(true);
    leftPad->disableOnDown = true;
    PointerDispatcher::pointerDown(1, {100, 100});
    PointerDispatcher::pointerUp(1, {100, 100});
    // The pad turned itself off on the press: it still gets the release, so it cannot stay stuck
    // as held, but no click.
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 1", "Left up 1 over Left"}));
    leftPad->setEnabled(true);
    leftPad->disableOnDown = false;
    events.clear();
    PointerDispatcher::pointerDown(1, {100, 100});
    World::get().destroy(*left);
    // The world takes a step between the destroy and the release, so the pad is gone when the
    // pointer lets go.
    World::get().step(0.02f);
    PointerDispatcher::pointerUp(1, {100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"Left down 1"})) << "a destroyed control is told nothing";
}

} // namespace
} // namespace engine
