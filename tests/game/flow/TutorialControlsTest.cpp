#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/flow/RegisterTutorial.h"
#include "game/flow/TutorialManager.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Input;
using engine::Prefs;
using engine::ScriptedInput;
using engine::World;
using Vex::TutorialManager;

// The tutorial's panels over the HUD's controls, with the game's step checks installed.
class TutorialControls : public testing::Test {
protected:
    TutorialControls() {
        registerTutorial();
        engine::Entity& canvas = World::get().createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        element(canvas, "Joystick", {200, 200}, {200, 200}).addComponent<touch::TouchJoystick>();
        element(canvas, "Pad", {1400, 500}, {800, 800}).addComponent<touch::TouchPad>();
        element(canvas, "Run", {1800, 200}, {100, 100}).addComponent<touch::TouchButton>();
        element(canvas, "Jump", {1800, 400}, {100, 100}).addComponent<touch::TouchButton>();
        engine::Entity& root = World::get().createEntity("Tutorial");
        root.setActive(false);
        manager = &root.addComponent<TutorialManager>();
        for (int i = 0; i < 4; ++i) {
            engine::Entity& panel = World::get().createEntity("Panel" + std::to_string(i), &root);
            panel.setActive(false);
            manager->TutorialSequenceList.emplace_back(panel);
        }
        root.setActive(true);
        frame();
    }
    static engine::Entity& element(engine::Entity& parent, const char* name, glm::vec2 centre,
                                   glm::vec2 size) {
        engine::Entity& e = World::get().createEntity(name, &parent);
        auto& rect = e.addComponent<engine::UiRect>();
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
    std::string shown() const {
        std::string s;
        for (const auto& panel : manager->TutorialSequenceList)
            s += panel->activeSelf() ? '1' : '0';
        return s;
    }
    static int step() { return Prefs::getInt("Tutorial", -1); }

    TutorialManager* manager = nullptr;
};

TEST_F(TutorialControls, ANewInstallationGoesFromThePanelToTheRunStepByTouchingTheControls) {
    manager->CallTutorial();
    EXPECT_EQ(shown(), "1000");
    Input::beginTouch(1, {230, 200});
    frame();
    EXPECT_EQ(shown(), "0100");
    EXPECT_EQ(step(), 1);
    frame(5);
    Input::endTouch(1);
    frame();
    EXPECT_EQ(step(), 1) << "holding on does not go further";

    Input::beginTouch(2, {1400, 500});
    frame();
    EXPECT_EQ(shown(), "0010") << "a finger resting on the pad touches it";
    EXPECT_EQ(step(), 2);
    Input::endTouch(2);

    ScriptedInput::run(true);
    frame();
    EXPECT_EQ(shown(), "0000");
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(manager->Count, 3);
}

TEST_F(TutorialControls, AtTheRunStepAnotherButtonChangesNothing) {
    Prefs::setInt("Tutorial", 2);
    manager->ActiveTutorial(2, true);
    Input::beginTouch(1, {1800, 400});
    frame(3);
    EXPECT_EQ(shown(), "0010");
    EXPECT_EQ(step(), 2);
    ScriptedInput::move({1, 0});
    ScriptedInput::look({5, 0});
    frame();
    EXPECT_EQ(step(), 2) << "the stick and the pad have had their turn";
}

TEST_F(TutorialControls, APlayerWhoNeverTouchesThePadStaysAtTheLookStep) {
    manager->CallTutorial();
    ScriptedInput::move({0, 1});
    frame(10);
    EXPECT_EQ(step(), 1);
    ScriptedInput::run(true);
    frame(10);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(shown(), "0100");
}

TEST_F(TutorialControls, AfterTheLastStepNoControlShowsAPanel) {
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
