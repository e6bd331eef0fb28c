/*
 * Plays the tutorial's control steps on the full player rig, with real touches or scripted input,
 * and checks which panel shows and which step is saved. The constructor loads the panels and the
 * manager, CallTutorial() or ActiveTutorial() opens a step, and each frame lets the input move it
 * on. Progress lives in the "Tutorial" preference, so a test can start at a later step by writing
 * that number first.
 */
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/RegisterTutorial.h"
#include "game/flow/TutorialManager.h"
#include "platform/touch/TouchButton.h"
#include "tests/platform/kit/KitTestLevel.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Input;
using engine::Prefs;
using engine::ScriptedInput;
using Vex::TutorialManager;

// The shipped player rig's controls (stick at (250, 250), look pad centred at (1440, 540), Run at
// (1720, 200)), one more hold button, Crouch at (1720, 700), and the tutorial's four panels, with the
// game's step checks installed.
class TutorialControls : public kit::test::KitLevel {
protected:
    // The types are registered before load(), which has to know Vex.TutorialManager. ASSERT macros
    // cannot be used in a constructor, so a failed load is only recorded here and each test checks
    // manager before using it.
    TutorialControls() {
        registerTutorial();
        const engine::Content::Result r = load(R"(
            {"name": "Extra", "components": [{"type": "Canvas"}], "children": [
              {"name": "Crouch", "components": [
                {"type": "UiRect", "fields": {"anchor": [0, 0], "position": [1720, 700], "size": [150, 150]}},
                {"type": "Image"}, {"type": "TouchButton"}]}]},
            {"name": "Tutorial", "components": [{"type": "Vex.TutorialManager", "fields": {
                "TutorialSequenceList": ["Tutorial/P0", "Tutorial/P1", "Tutorial/P2", "Tutorial/P3"]}}],
              "children": [{"name": "P0", "active": false}, {"name": "P1", "active": false},
                           {"name": "P2", "active": false}, {"name": "P3", "active": false}]})");
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.faults[0].text());
        manager = TutorialManager::Instance.get();
        frame();
    }
    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world().step(1.0f / 60.0f);
    }
    // One digit per panel in list order: "0100" means only P1 is showing.
    std::string shown() const {
        std::string s;
        for (const auto& panel : manager->TutorialSequenceList)
            s += panel->activeSelf() ? '1' : '0';
        return s;
    }
    // The default of -1 tells a step that was never saved from a saved 0.
    static int step() { return Prefs::getInt("Tutorial", -1); }

    TutorialManager* manager = nullptr;
};

TEST_F(TutorialControls, ANewInstallationGoesFromThePanelToTheRunStepByTouchingTheControls) {
    ASSERT_NE(manager, nullptr);
    manager->CallTutorial();
    EXPECT_EQ(shown(), "1000");
    // 30 units right of the stick's centre, so the touch lands on the stick.
    Input::beginTouch(1, {280, 250});
    frame();
    EXPECT_EQ(shown(), "0100");
    EXPECT_EQ(step(), 1);
    frame(5);
    Input::endTouch(1);
    frame();
    EXPECT_EQ(step(), 1) << "holding on does not go further";

    Input::beginTouch(2, {1440, 540});
    frame();
    EXPECT_EQ(shown(), "0010") << "a finger resting on the pad touches it";
    EXPECT_EQ(step(), 2);
    Input::endTouch(2);

    ScriptedInput::run(true);
    frame();
    // All panels are hidden at step 3, because the last one waits for an item and not for a
    // control.
    EXPECT_EQ(shown(), "0000");
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(manager->Count, 3);
}

TEST_F(TutorialControls, AtTheRunStepAnotherButtonChangesNothing) {
    ASSERT_NE(manager, nullptr);
    Prefs::setInt("Tutorial", 2);
    manager->ActiveTutorial(2, true);
    Input::beginTouch(1, {1720, 700});
    frame(3);
    // Makes sure the touch really pressed Crouch; otherwise the unchanged step would prove
    // nothing.
    ASSERT_TRUE(world().findByPath("Extra/Crouch")->getComponent<touch::TouchButton>()->pressed());
    EXPECT_EQ(shown(), "0010");
    EXPECT_EQ(step(), 2);
    Input::endTouch(1);
    ScriptedInput::move({1, 0});
    ScriptedInput::look({5, 0});
    frame();
    EXPECT_EQ(step(), 2) << "the stick and the pad have had their turn";
}

TEST_F(TutorialControls, APlayerWhoNeverTouchesThePadStaysAtTheLookStep) {
    ASSERT_NE(manager, nullptr);
    manager->CallTutorial();
    ScriptedInput::move({0, 1});
    frame(10);
    EXPECT_EQ(step(), 1);
    // Running belongs to step 2, so at step 1 it neither advances the tutorial nor is remembered.
    ScriptedInput::run(true);
    frame(10);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(shown(), "0100");
}

TEST_F(TutorialControls, AfterTheLastStepNoControlShowsAPanel) {
    ASSERT_NE(manager, nullptr);
    // 4 is one past the last panel index, so there is no panel left to open and Count stays 0.
    Prefs::setInt("Tutorial", 4);
    manager->CallTutorial();
    ScriptedInput::move({0, 1});
    ScriptedInput::look({2, 2});
    ScriptedInput::run(true);
    frame(5);
    EXPECT_EQ(shown(), "0000");
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(manager->Count, 0);
}

} // namespace
