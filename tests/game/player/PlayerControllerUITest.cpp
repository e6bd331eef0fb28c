/*
 * Checks that the player-control event switches the on-screen stick and pad off and on. The
 * fixture builds a canvas with both controls and a PlayerControllerUI that points at them; the
 * tests then feed scripted input, raise AiEventSystem::DisablePlayerControl and look at each
 * control's enabled flag and output. The flag is checked straight after a raise, while the outputs
 * are read after a further frame.
 */
#include "game/player/PlayerControllerUI.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/flow/AiEventSystem.h"

#include <gtest/gtest.h>

namespace {

using engine::World;

class PlayerControllerUITest : public testing::Test {
protected:
    PlayerControllerUITest() {
        engine::Entity& canvas = World::get().createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        stick = &element(canvas, "Joystick").addComponent<touch::TouchJoystick>();
        pad = &element(canvas, "Pad").addComponent<touch::TouchPad>();
        ui = &canvas.addComponent<PlayerControllerUI>();
        ui->movementControl = stick;
        ui->rotationControl = pad;
        // One frame passes before a test starts, so the components have been stepped once with
        // both control fields already set.
        frame();
    }
    static engine::Entity& element(engine::Entity& parent, const char* name) {
        engine::Entity& e = World::get().createEntity(name, &parent);
        e.addComponent<engine::UiRect>().setSize({200, 200});
        e.addComponent<engine::Image>();
        return e;
    }
    static void frame() { World::get().step(1.0f / 60.0f); }

    touch::TouchJoystick* stick = nullptr;
    touch::TouchPad* pad = nullptr;
    PlayerControllerUI* ui = nullptr;
};

TEST_F(PlayerControllerUITest, AnAttackTakesBothControlsAwayAndTheReleaseGivesThemBack) {
    engine::ScriptedInput::move({0, 1});
    engine::ScriptedInput::look({4, 0});
    frame();
    ASSERT_TRUE(stick->touched());
    ASSERT_TRUE(pad->touched());

    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_FALSE(stick->enabled());
    EXPECT_FALSE(pad->enabled());
    frame();
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    EXPECT_EQ(pad->look(), glm::vec2(0.0f));
    // Raising true twice must be harmless: the controls stay off, and the single raise of false
    // below still brings them back.
    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_FALSE(stick->enabled());

    AiEventSystem::DisablePlayerControl.raise(false);
    EXPECT_TRUE(stick->enabled());
    EXPECT_TRUE(pad->enabled());
    frame();
    // The scripted move was never withdrawn, so the stick picks up (0, 1) again one frame after it
    // is enabled.
    EXPECT_EQ(stick->value(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(engine::Trace::find("touch", "Canvas/Joystick").size(), 2u);
}

TEST_F(PlayerControllerUITest, ADisabledSwitchLeavesTheControlsAsTheyAre) {
    ui->setEnabled(false);
    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_TRUE(stick->enabled());
    EXPECT_TRUE(pad->enabled());
    ui->setEnabled(true);
    // With the pad's entity gone at once, the switch is left holding one missing control and one
    // live one.
    World::get().destroyImmediate(pad->entity());
    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_FALSE(stick->enabled()) << "a missing control is skipped, the other still goes";
}

} // namespace
