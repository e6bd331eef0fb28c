/*
 * Loads the Story scene from its content file and checks that the objects in it are joined up:
 * components are looked up by entity path, then driven through the game's own event, a tutorial
 * call and scripted input. The fixture advances the world once after the load, so both tests start
 * from a scene that has already run. They check the resulting state of components, panels and a
 * stored preference.
 */
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/TutorialManager.h"
#include "game/player/Stamina.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>

namespace {

using engine::World;

// The shipped Story scene's player: the rig with stamina, breathing and the control switches, and the
// HUD with the stamina bar and the tutorial panels.
class StoryPlayer : public ShippedScenario {
protected:
    void SetUp() override {
        ShippedScenario::SetUp();
        const engine::Content::Result r = engine::Content::loadScene("Scenes/Story.json");
        // A fatal failure here makes gtest skip the test body; faults[0] is read only when the
        // load failed.
        ASSERT_TRUE(r.ok()) << r.faults[0].text();
        World::get().advance(0.1);
    }
};

TEST_F(StoryPlayer, TheStaminaFindsTheHudBarAndAGuardsAttackTakesTheStickAndPadAway) {
    Stamina* stamina = at<Stamina>("PlayerRig");
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(stamina->staminaFiller.get(), at<engine::Image>("PlayerHUD/StaminaBar/Fill"));
    EXPECT_FLOAT_EQ(stamina->staminaFiller->fillAmount(), 1.0f);

    auto* stick = at<touch::TouchJoystick>("PlayerRig/HUD/Joystick");
    auto* pad = at<touch::TouchPad>("PlayerRig/HUD/LookPad");
    ASSERT_TRUE(stick && pad);
    // No world step follows the raise, so the controls have to switch within the call itself.
    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_FALSE(stick->enabled());
    EXPECT_FALSE(pad->enabled());
    AiEventSystem::DisablePlayerControl.raise(false);
    EXPECT_TRUE(stick->enabled());
    EXPECT_TRUE(pad->enabled());
}

TEST_F(StoryPlayer, ANewInstallationShowsTheMovePanelAndTheStickMovesTheTutorialOn) {
    Vex::TutorialManager* tutorial = at<Vex::TutorialManager>("PlayerHUD/Tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(Vex::TutorialManager::Instance.get(), tutorial);
    tutorial->CallTutorial();
    EXPECT_TRUE(World::get().findByPath("PlayerHUD/Tutorial/Move")->activeSelf());
    engine::ScriptedInput::move({0, 1});
    World::get().advance(0.1);
    EXPECT_FALSE(World::get().findByPath("PlayerHUD/Tutorial/Move")->activeSelf());
    EXPECT_TRUE(World::get().findByPath("PlayerHUD/Tutorial/Look")->activeSelf());
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine::Prefs::getInt("Tutorial", -1), 1);
}

} // namespace
