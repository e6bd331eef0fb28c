/*
 * Checks that input reported between frames is taken in only when the world steps, and then
 * follows it up to clicks and drops in the UI. A test queues raw events through Input or scripted
 * gestures through ScriptedInput, calls frame(), and reads the polled state. Scripted gestures are
 * split into steps that are played as frames pass, so the tests count frames exactly. Input,
 * world, trace and log are global, and the expected counts need them to start out empty.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/DropHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

void frame() {
    World::get().step(1.0f / 60.0f);
}

TEST(Input, TouchPhasesFollowTheFingerFrameByFrame) {
    Input::beginTouch(7, {10, 10});
    EXPECT_EQ(Input::touchCount(), 0); // taken in with the next frame
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Began);
    // The argument of touch() is a position in the current list, while fingerId is the number the
    // caller chose. Finger 7 is therefore found at index 0.
    EXPECT_EQ(Input::touch(0).fingerId, 7);
    frame();
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Stationary);
    Input::moveTouch(7, {15, 12});
    Input::moveTouch(99, {0, 0}); // no such finger
    frame();
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Moved);
    // The delta is the movement since the previous frame: (15, 12) - (10, 10) = (5, 2).
    EXPECT_EQ(Input::touch(0).deltaPosition, glm::vec2(5, 2));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(15, 12));
    Input::endTouch(7);
    frame();
    // An ended touch stays in the list for one frame so that pollers can see it, and is gone in
    // the next.
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Down and up between two frames: still seen as Began, then Ended. A second finger keeps its order.
    Input::beginTouch(1, {1, 1});
    Input::beginTouch(2, {2, 2});
    Input::endTouch(1);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Began);
    // Finger 1 is already up but still listed, so finger 2 stays at index 1 and does not move
    // down.
    EXPECT_EQ(Input::touch(1).fingerId, 2);
    // Finger 2 is cancelled in the same interval in which the held-back end of finger 1 comes due,
    // so one frame shows both final phases side by side.
    Input::cancelTouch(2);
    frame();
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Ended);
    EXPECT_EQ(Input::touch(1).phase, Touch::Phase::Canceled);
}

TEST(Input, ButtonsAxesAndMouseChangeAtFrameStarts) {
    ScriptedInput::run(true);
    ScriptedInput::move({0.5f, 3});
    EXPECT_FALSE(Input::button(Input::Run));
    EXPECT_EQ(Input::axis(Input::MoveY), 0.0f);
    frame();
    EXPECT_TRUE(Input::button(Input::Run));
    // buttonDown and buttonUp mark a change and last one frame, while button is the state and
    // stays true for as long as it is held.
    EXPECT_TRUE(Input::buttonDown(Input::Run));
    EXPECT_EQ(Input::axis(Input::MoveX), 0.5f);
    EXPECT_EQ(Input::axis(Input::MoveY), 1.0f); // clamped
    EXPECT_EQ(Input::axis("Unknown"), 0.0f);
    frame();
    EXPECT_TRUE(Input::button(Input::Run));
    EXPECT_FALSE(Input::buttonDown(Input::Run));
    EXPECT_EQ(Input::axis(Input::MoveX), 0.5f); // held
    ScriptedInput::run(false);
    frame();
    EXPECT_FALSE(Input::button(Input::Run));
    EXPECT_TRUE(Input::buttonUp(Input::Run));

    Input::setMousePosition({30, 40});
    // A press and release within one interval give both edges in the same frame, with the button
    // already up. A touch differs: its end is put off to the next frame.
    Input::setMouseButton(0, true);
    Input::setMouseButton(0, false);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0, 0));
    frame();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_TRUE(Input::mouseButtonUp(0));
    EXPECT_FALSE(Input::mouseButton(0));
    // With no finger down, the pointer follows the mouse.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(30, 40));
}

// Shared by all slots so that a test can read the drops in order. The fixture clears it, since it
// outlives a single test.
std::vector<std::string> drops;

// Records a drop as "dragged>receiver", which shows both which entity was carried and which one
// received it.
class Slot : public Component, public DropHandler {
public:
    void onDrop(const PointerEvent& e) override {
        drops.push_back(e.dragged->name() + ">" + entity().name());
    }
};

// Follows the pointer while dragged. It uses the entity's UiRect without a check, so it belongs
// only on entities made with one, as element() does.
class Item : public Component, public DragHandler {
public:
    void onDrag(const PointerEvent& e) override {
        entity().getComponent<UiRect>()->setScreenPosition(e.position);
    }
};

// Builds a canvas with a button at (300, 300), two drop slots at (100, 100) and (700, 100), and a
// draggable Key inside SlotA. The places are far apart so that a gesture aimed at one does not
// meet another.
class ScriptedGestures : public testing::Test {
protected:
    ScriptedGestures() {
        drops.clear();
        Entity& canvas = World::get().createEntity("Canvas");
        canvas.addComponent<Canvas>();
        Entity& play = element(canvas, "Play", {300, 300});
        play.addComponent<Image>();
        button = &play.addComponent<Button>();
        for (const char* name : {"SlotA", "SlotB"}) {
            // name[4] is the last letter of "SlotA" or "SlotB", which selects x = 100 or x = 700.
            Entity& slot = element(canvas, name, {name[4] == 'A' ? 100.0f : 700.0f, 100});
            slot.addComponent<Image>();
            slot.addComponent<Slot>();
        }
        Entity& item = element(*World::get().findByPath("Canvas/SlotA"), "Key", {50, 50});
        item.addComponent<Image>();
        item.addComponent<Item>();
    }
    static Entity& element(Entity& parent, const char* name, glm::vec2 centre) {
        Entity& e = World::get().createEntity(name, &parent);
        auto& rect = e.addComponent<UiRect>();
        // Anchoring at {0, 0} measures the position from a corner of the parent and not from its
        // middle. For direct children of the canvas the numbers are then screen positions, which
        // the tests below rely on.
        rect.setAnchor({0, 0});
        rect.setPosition(centre);
        return e;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Not owned: it points at the component held by the Play entity.
    Button* button = nullptr;
};

TEST_F(ScriptedGestures, TapOnAnElementByPathClicksIt) {
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    EXPECT_TRUE(ScriptedInput::tapElement("Canvas/Play"));
    // A tap is two steps, down in one frame and up in the next. The click comes with the release,
    // hence none after the first frame.
    EXPECT_EQ(ScriptedInput::pendingSteps(), 2u);
    frames(1);
    EXPECT_EQ(clicks, 0);
    frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Trace::find("ui").size(), 1u);
    // A tap that hits nothing still takes its two frames, but adds no click.
    ScriptedInput::tap({1000, 1000}); // over nothing
    frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ScriptedInput::pendingSteps(), 0u);

    // An unknown path returns false, logs an error and queues nothing, so later gestures keep
    // their timing.
    EXPECT_FALSE(ScriptedInput::tapElement("Canvas/Nothing"));
    EXPECT_TRUE(
        Log::contains("Can't tap UI element \"Canvas/Nothing\": no entity with this path under a canvas"));
    EXPECT_EQ(ScriptedInput::pendingSteps(), 0u);
}

TEST_F(ScriptedGestures, DragAnElementOntoAnotherDropsIt) {
    EXPECT_TRUE(ScriptedInput::dragElementTo("Canvas/SlotA/Key", "Canvas/SlotB", 4));
    // One step to press, four to move and one to release.
    EXPECT_EQ(ScriptedInput::pendingSteps(), 6u);
    frames(6);
    EXPECT_EQ(drops, (std::vector<std::string>{"Key>SlotB"}));
    // The entity is still found under SlotA: the drop moved it on screen, through Item::onDrag,
    // but did not change its parent.
    EXPECT_EQ(World::get().findByPath("Canvas/SlotA/Key")->getComponent<UiRect>()->screenPosition(),
              glm::vec2(700, 100));
    EXPECT_FALSE(ScriptedInput::dragElementTo("Canvas/SlotA/Key", "Canvas/None", 2));
    EXPECT_FALSE(ScriptedInput::dragElement("Canvas/None", {0, 0}, 2));
    // One error for the missing target and one for the missing source.
    EXPECT_EQ(Log::errorCount(), 2u);
}

TEST_F(ScriptedGestures, HeldFingersStayDownUntilLiftedBesideTaps) {
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    EXPECT_TRUE(ScriptedInput::touchDownElement("Canvas/SlotA", 2));
    // The last two arguments are the number of move steps and the finger. With 1 step for the
    // touch down, 3 for the move and 2 for the tap, 6 are pending.
    ScriptedInput::touchMove({110, 130}, 3, 2);
    ScriptedInput::tapElement("Canvas/Play");
    EXPECT_EQ(ScriptedInput::pendingSteps(), 6u);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 2);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Began);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(100, 100));
    frames(3);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Moved);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(110, 130));
    // The move from (100, 100) to (110, 130) is spread evenly over 3 frames, so each covers (3.33,
    // 10).
    EXPECT_NEAR(Input::touch(0).deltaPosition.x, 10.0f / 3, 1e-4f);
    EXPECT_NEAR(Input::touch(0).deltaPosition.y, 10.0f, 1e-4f);
    // These two frames play the tap, which was queued behind the move and runs while finger 2
    // stays down.
    frames(2);
    EXPECT_EQ(clicks, 1) << "a tap with finger 0 while finger 2 is held";
    frames(5);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Stationary) << "the held finger rests";
    ScriptedInput::touchUp(2);
    ScriptedInput::touchUp(2); // not down any more by then: nothing more is queued
    EXPECT_EQ(ScriptedInput::pendingSteps(), 1u);
    frames(1);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Ended);
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    ScriptedInput::touchMove({5, 5}, 2, 3); // a finger not down goes down where it is moved to
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, Touch::Phase::Began);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(5, 5));
    EXPECT_FALSE(ScriptedInput::touchDownElement("Canvas/None"));
    EXPECT_EQ(Log::errorCount(), 1u);
}

} // namespace
} // namespace engine
