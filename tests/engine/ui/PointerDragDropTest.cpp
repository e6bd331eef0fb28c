/*
 * Checks the drag sequence from press to drop: the threshold, the order of the handler calls, and
 * how a drag ends when it is released over nothing, cancelled or loses its item. The fixture
 * places two slots with an item icon in the first, and Item and Slot write their calls into the
 * shared dragEvents list. The icon stops taking hits when the drag begins and takes them again
 * when it ends, so during the drag the pointer sees what lies below. PointerDispatcher drives this
 * from pointer positions alone.
 */
#include "UiTestScene.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/DropHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDispatcher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

// Shared by the tests of this file, so the fixture empties it first; otherwise calls of an earlier
// test would show up in the comparison.
std::vector<std::string> dragEvents;

// An item icon: follows the pointer while dragged and stops taking hits, so the slot below gets the drop.
class Item : public Component,
             public BeginDragHandler,
             public DragHandler,
             public EndDragHandler,
             public PointerClickHandler {
public:
    void onBeginDrag(const PointerEvent& e) override {
        dragEvents.push_back("begin " + e.pressed->name());
        // The icon moves along under the pointer. If it kept taking hits, it would be the element
        // found at release and the slot beneath would get no drop.
        entity().getComponent<Image>()->setRaycastTarget(false);
    }
    void onDrag(const PointerEvent& e) override {
        dragEvents.push_back("drag");
        entity().getComponent<UiRect>()->setScreenPosition(e.position);
    }
    void onEndDrag(const PointerEvent& e) override {
        dragEvents.push_back("end" + std::string(e.hit ? " over " + e.hit->name() : ""));
        // Runs after the drop, so the slot has been found by then; without this line the icon
        // could not be pressed a second time.
        entity().getComponent<Image>()->setRaycastTarget(true);
    }
    void onPointerClick(const PointerEvent&) override { dragEvents.push_back("click"); }
};

class Slot : public Component, public DropHandler {
public:
    void onDrop(const PointerEvent& e) override {
        // Reads the dragged element's name, so this call needs an item that still exists.
        dragEvents.push_back("drop " + e.dragged->name() + " on " + entity().name());
    }
};

class DragDrop : public testing::Test {
protected:
    DragDrop() {
        dragEvents.clear();
        Entity& canvas = makeCanvas();
        for (int i = 0; i < 2; ++i) {
            // Slot0 spans x 50 to 150 and Slot1 250 to 350. The icon, centred in Slot0, reaches
            // from 60 to 140, so a press at (100, 100) starts on it.
            Entity& slot = makeElement(canvas, "Slot" + std::to_string(i), {100.0f + 200.0f * float(i), 100},
                                       {100, 100});
            slot.addComponent<Image>();
            slot.addComponent<Slot>();
        }
        icon = &makeElement(*World::get().findByPath("Canvas/Slot0"), "Key", {50, 50}, {80, 80});
        icon->addComponent<Image>();
        icon->addComponent<Item>();
        // The icon's picture is a child, as item templates have it: presses on it reach the icon.
        makeElement(*icon, "Image", {40, 40}, {60, 60}).addComponent<Image>().setRaycastTarget(false);
    }
    Entity* icon = nullptr;
};

TEST_F(DragDrop, DragOntoAnotherSlotRunsTheWholeSequence) {
    PointerDispatcher::pointerDown(0, {100, 100});
    PointerDispatcher::pointerMove(0, {105, 100}); // under the threshold: nothing yet
    EXPECT_FALSE(PointerDispatcher::isDragging(0));
    // This one move passes the threshold and yields both "begin" and the first "drag"; the next
    // move adds the second "drag".
    PointerDispatcher::pointerMove(0, {200, 100});
    PointerDispatcher::pointerMove(0, {300, 100});
    EXPECT_TRUE(PointerDispatcher::isDragging(0));
    EXPECT_EQ(icon->getComponent<UiRect>()->screenBox()->centre(), glm::vec2(300, 100));
    PointerDispatcher::pointerUp(0, {300, 100});
    // The drop comes before the end of the drag, and no click follows once a drag has started.
    EXPECT_EQ(dragEvents,
              (std::vector<std::string>{"begin Key", "drag", "drag", "drop Key on Slot1", "end over Slot1"}));
    EXPECT_FALSE(PointerDispatcher::isPressed(0));
}

TEST_F(DragDrop, ReleaseOverNothingEndsWithoutDropAndASmallMoveIsAClick) {
    PointerDispatcher::pointerDown(0, {100, 100});
    PointerDispatcher::pointerMove(0, {900, 900});
    PointerDispatcher::pointerUp(0, {900, 900});
    EXPECT_EQ(dragEvents, (std::vector<std::string>{"begin Key", "drag", "end"}));

    dragEvents.clear();
    // The drag left the icon at (900, 900), so it has to go back under the next press.
    icon->getComponent<UiRect>()->setScreenPosition({100, 100});
    PointerDispatcher::pointerDown(0, {100, 100});
    // A move of (4, 3) is 5 units long, like the short move in the test before, and is too small
    // to start a drag.
    PointerDispatcher::pointerMove(0, {104, 103});
    PointerDispatcher::pointerUp(0, {104, 103});
    EXPECT_EQ(dragEvents, (std::vector<std::string>{"click"}));
}

TEST_F(DragDrop, CancelledPointerEndsTheDragWithoutDropAndPointersAreIndependent) {
    PointerDispatcher::pointerDown(3, {100, 100});
    PointerDispatcher::pointerMove(3, {300, 100});
    PointerDispatcher::pointerDown(4, {300, 100}); // the dragged icon no longer takes hits: Slot1 is pressed
    PointerDispatcher::pointerUp(4, {300, 100});
    PointerDispatcher::cancel(3);
    // Slot1 lies under the pointer, yet a cancel gives no drop and "end" names no element. The tap
    // of pointer 4 adds nothing, as Slot has no click handler.
    EXPECT_EQ(dragEvents, (std::vector<std::string>{"begin Key", "drag", "end"}));
    EXPECT_FALSE(PointerDispatcher::isPressed(3));
}

TEST_F(DragDrop, DestroyedDragTargetIsSkipped) {
    PointerDispatcher::pointerDown(0, {100, 100});
    PointerDispatcher::pointerMove(0, {300, 100});
    // Removes the icon in the middle of its drag. The later move and the release over Slot1 must
    // then call no handler, because "drag", "drop" and "end" would all use the missing item.
    World::get().destroyImmediate(*icon);
    PointerDispatcher::pointerMove(0, {310, 100});
    PointerDispatcher::pointerUp(0, {300, 100});
    EXPECT_EQ(dragEvents, (std::vector<std::string>{"begin Key", "drag"}));
}

} // namespace
} // namespace engine
