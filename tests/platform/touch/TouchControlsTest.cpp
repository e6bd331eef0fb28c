/*
 * Drives an on-screen joystick, look pad and two buttons with simulated fingers and scripted
 * input, and checks their values and the use hooks they fire. A test changes the input, steps a
 * frame so that the controls pick it up, then reads the result. The hooks are installed once and
 * write through a shared pointer into the running test's own list. Trace times count from the
 * fixture's construction, which already uses one frame.
 */
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/flow/EventsManager.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchButtonSwitch.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace touch {
namespace {

using engine::Input;
using engine::ScriptedInput;
using engine::Trace;
using engine::World;

// Hooks are program wiring: the tests' hooks forward to whatever the running test watches.
std::vector<std::string>* used = nullptr;
void installHooks() {
    // A function-local static is initialised on the first call only, so each hook is added once
    // however many tests run. Adding them per test would record every use several times.
    static const bool installed = [] {
        TouchJoystick::addUseHook([](TouchJoystick& j) {
            if (used)
                used->push_back("joystick " + j.entity().name());
        });
        TouchPad::addUseHook([](TouchPad& p) {
            if (used)
                used->push_back("pad " + p.entity().name());
        });
        TouchButton::addUseHook([](TouchButton& b) {
            if (used)
                used->push_back("button " + b.entity().name());
        });
        return true;
    }();
    (void)installed;
}

// Lays out the same four controls for each test and records their hook calls in `uses`. Touch
// positions in the tests are in the same coordinates as the centres given here.
class TouchControls : public testing::Test {
protected:
    TouchControls() {
        installHooks();
        used = &uses;
        engine::Entity& canvas = World::get().createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        joystick = &element(canvas, "Joystick", {200, 200}, {200, 200}).addComponent<TouchJoystick>();
        pad = &element(canvas, "Pad", {1400, 500}, {800, 800}).addComponent<TouchPad>();
        run = &element(canvas, "Run", {1800, 200}, {100, 100}).addComponent<TouchButton>();
        jump = &element(canvas, "Jump", {1800, 400}, {100, 100}).addComponent<TouchButton>();
        canvas.addComponent<TouchButtonSwitch>();
        // One frame lets the new controls run, then the trace is cleared so that tests see only
        // their own rows. The clock is not rewound: it stands at 0.017, so the first frame of a
        // test ends at 0.033.
        frame();
        Trace::clear();
    }
    // The hooks outlast the fixture, so the pointer is cleared before `uses` is destroyed;
    // otherwise a later hook would write into a dead vector.
    ~TouchControls() override { used = nullptr; }
    static engine::Entity& element(engine::Entity& parent, const char* name, glm::vec2 centre,
                                   glm::vec2 size) {
        engine::Entity& e = World::get().createEntity(name, &parent);
        auto& rect = e.addComponent<engine::UiRect>();
        // Anchored at {0, 0}, the position can be given in touch coordinates: a finger at {200,
        // 200} lands on the joystick's centre.
        rect.setAnchor({0, 0});
        rect.setPosition(centre);
        rect.setSize(size);
        e.addComponent<engine::Image>();
        return e;
    }
    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            World::get().step(1.0f / 60.0f);
    }
    std::vector<std::string> uses;
    TouchJoystick* joystick = nullptr;
    TouchPad* pad = nullptr;
    TouchButton* run = nullptr;
    TouchButton* jump = nullptr;
};

void expectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(TouchControls, AFingerBegunOnTheJoystickDrivesItUntilLifted) {
    Input::beginTouch(4, {250, 200});
    frame();
    ASSERT_EQ(joystick->finger(), 4);
    // The joystick is 200 wide, so its reach is 100 from the centre: 250 - 200 = 50 gives 0.5.
    expectNear(joystick->value(), {0.5f, 0});
    EXPECT_EQ(uses, (std::vector<std::string>{"joystick Joystick"}));
    Input::moveTouch(4, {800, 200}); // far outside the box: still this joystick's finger, clamped
    frame();
    expectNear(joystick->value(), {1, 0});
    // The offset {300, 400} has length 500, so clamping to length 1 keeps the direction and gives
    // {0.6, 0.8}.
    Input::moveTouch(4, {200 + 300, 200 + 400});
    frame();
    expectNear(joystick->value(), {0.6f, 0.8f});
    EXPECT_FLOAT_EQ(joystick->horizontal(), 0.6f);
    EXPECT_FALSE(pad->finger()) << "the pad under the finger now is not taken over";
    Input::endTouch(4);
    frame();
    EXPECT_FALSE(joystick->finger());
    expectNear(joystick->value(), {0, 0});
    // One use for each of the three frames with the finger down; the frame that lifts it adds
    // none.
    EXPECT_EQ(uses.size(), 3u);
    frame();
    EXPECT_EQ(uses.size(), 3u) << "untouched: no hook";
}

TEST_F(TouchControls, TheMoveAxesStandInForAFingerAndADisabledJoystickGivesNothing) {
    ScriptedInput::move({1, 1});
    frame();
    // {1, 1} is longer than 1, so it is scaled back to unit length, about 0.707 on each axis.
    expectNear(joystick->value(), glm::vec2(1, 1) / std::sqrt(2.0f));
    EXPECT_TRUE(joystick->touched());
    EXPECT_EQ(uses, (std::vector<std::string>{"joystick Joystick"}));
    joystick->setEnabled(false);
    frame();
    expectNear(joystick->value(), {0, 0});
    EXPECT_FALSE(joystick->touched());
    EXPECT_EQ(uses.size(), 1u);
    Input::beginTouch(1, {200, 200});
    frame();
    EXPECT_FALSE(joystick->finger()) << "a disabled control takes no finger";
    joystick->setEnabled(true);
    // Switched off after the first test frame (0.033) and on again two frames later (0.067).
    EXPECT_EQ(Trace::find("touch"), (std::vector<std::string>{"0.033 touch Canvas/Joystick off",
                                                              "0.067 touch Canvas/Joystick on"}));
}

TEST_F(TouchControls, ThePadGivesItsFingersMotionAndSwitchingItOffLetsGo) {
    Input::beginTouch(2, {1400, 500});
    frame();
    ASSERT_EQ(pad->finger(), 2);
    expectNear(pad->look(), {0, 0});
    EXPECT_EQ(uses, (std::vector<std::string>{"pad Pad"})) << "a finger resting on the pad touches it";
    Input::moveTouch(2, {1410, 495});
    frame();
    // Motion since the last frame, not the distance from the pad's centre: 1410 - 1400 = 10 and
    // 495 - 500 = -5.
    expectNear(pad->look(), {10, -5});
    frame();
    expectNear(pad->look(), {0, 0}); // resting
    // Unlike a button, the pad reports a use on each frame it is touched, including the two in
    // which the finger rested.
    EXPECT_EQ(uses.size(), 3u);
    pad->setEnabled(false);
    EXPECT_FALSE(pad->finger());
    pad->setEnabled(true);
    // The finger never lifted and moves 10 to the right, yet the look stays zero: switching the
    // pad on again does not pick up a finger that is already down.
    Input::moveTouch(2, {1420, 495});
    frame();
    expectNear(pad->look(), {0, 0}); // the finger let go when the pad went off
    ScriptedInput::look({3, 4});
    frame();
    expectNear(pad->look(), {3, 4});
}

TEST_F(TouchControls, ButtonsHoldWhilePressedAndTheRunHoldWorksTheRunButton) {
    Input::beginTouch(1, {1800, 400});
    frame();
    EXPECT_TRUE(jump->pressed());
    EXPECT_FALSE(run->pressed());
    // With the frame above, Jump is held for four frames but gives a single use.
    frame(3);
    EXPECT_EQ(uses, (std::vector<std::string>{"button Jump"})) << "a hook when pressed, not every frame";
    Input::endTouch(1);
    frame();
    EXPECT_FALSE(jump->pressed());
    ScriptedInput::run(true);
    frame();
    EXPECT_TRUE(run->pressed());
    EXPECT_FALSE(jump->pressed());
    EXPECT_EQ(uses, (std::vector<std::string>{"button Jump", "button Run"}));
}

TEST_F(TouchControls, DisableButtonTakesTheNamedButtonAwayUntilFalse) {
    Input::beginTouch(1, {1800, 200});
    frame();
    ASSERT_TRUE(run->pressed());
    // The checks below run before the next frame, so the event must take effect, and drop the held
    // press, at once.
    EventsManager::DisableButton.raise("Run", true);
    EXPECT_FALSE(run->interactable());
    EXPECT_FALSE(run->pressed());
    EXPECT_FALSE(run->finger()) << "the held press lets go";
    // Neither a repeat nor an unknown name may change anything: Jump stays usable, and the trace
    // at the end shows a single "false" row for Run.
    EventsManager::DisableButton.raise("Run", true);
    EventsManager::DisableButton.raise("Nothing", true);
    EXPECT_TRUE(jump->interactable());
    frame();
    EXPECT_FALSE(run->pressed()) << "the finger still down does not press it again";
    ScriptedInput::run(true);
    frame();
    EXPECT_FALSE(run->pressed()) << "nor does the run hold";
    EventsManager::DisableButton.raise("Run", false);
    frame();
    EXPECT_TRUE(run->interactable());
    EXPECT_TRUE(run->pressed()) << "the run hold still down presses it again";
    // The first use is the finger's press; the second is the run hold pressing the button once it
    // is enabled again.
    EXPECT_EQ(uses, (std::vector<std::string>{"button Run", "button Run"}));
    EXPECT_EQ(Trace::find("ui"), (std::vector<std::string>{"0.033 ui interactable Canvas/Run false",
                                                           "0.067 ui interactable Canvas/Run true"}));
}

TEST_F(TouchControls, TwoFingersWorkTwoControlsAndAFingerBegunElsewhereDrivesNoJoystick) {
    Input::beginTouch(1, {1400, 500}); // on the pad
    Input::beginTouch(2, {200, 300});  // on the joystick, half up
    frame();
    Input::moveTouch(1, {1390, 500});
    Input::moveTouch(2, {200, 350});
    frame();
    EXPECT_EQ(pad->finger(), 1);
    EXPECT_EQ(joystick->finger(), 2);
    expectNear(pad->look(), {-10, 0});
    // The finger is 150 above the centre and the reach is 100, so the value is clamped to 1.
    expectNear(joystick->value(), {0, 1});
    Input::endTouch(2);
    // In the same frame the joystick loses its own finger and finger 1 arrives over it. Where a
    // touch began decides its owner, so the joystick stays free and the pad keeps finger 1.
    Input::moveTouch(1, {200, 200}); // the pad's finger slides over the joystick
    frame();
    EXPECT_FALSE(joystick->finger());
    expectNear(joystick->value(), {0, 0});
    EXPECT_EQ(pad->finger(), 1);
}

} // namespace
} // namespace touch
