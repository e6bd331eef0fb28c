/*
 * Checks the tutorial's last step, which fires when the player aims at an inventory item and not
 * on a control. Each test saves a step number, uses place() to load an object in front of the eye
 * together with the tutorial panels, and lets time run. The results are the fourth panel's active
 * flag, the saved step and the manager's Count.
 */
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/RegisterTutorial.h"
#include "game/flow/TutorialManager.h"
#include "tests/platform/kit/KitTestLevel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Prefs;
using Vex::TutorialManager;

// The shipped player rig before an object 2 m ahead at eye height, with the tutorial's four panels.
class TutorialItemStep : public kit::test::KitLevel {
protected:
    TutorialItemStep() { registerTutorial(); }
    // Takes the component type as text so that one scene serves every kind of object. The height
    // comes from eyeHeight(), which puts the box straight in the line of sight.
    void place(const char* component) {
        const std::string object = fmt::format(
            R"({{"name": "Thing", "position": [0, {}, 2], "components": [
                {{"type": "BoxCollider", "fields": {{"size": [0.4, 0.4, 0.4]}}}},
                {{"type": "{}", "fields": {{"prompt": "Take"}}}}]}},
            {{"name": "Tutorial", "components": [{{"type": "Vex.TutorialManager", "fields": {{
                "TutorialSequenceList": ["Tutorial/P0", "Tutorial/P1", "Tutorial/P2", "Tutorial/P3"]}}}}],
              "children": [{{"name": "P0", "active": false}}, {{"name": "P1", "active": false}},
                           {{"name": "P2", "active": false}}, {{"name": "P3", "active": false}}]}})",
            eyeHeight(), component);
        const engine::Content::Result r = load(object);
        ASSERT_TRUE(r.ok()) << r.faults[0].text();
    }
    static bool itemPanelShown() { return world().findByPath("Tutorial/P3")->activeSelf(); }
};

TEST_F(TutorialItemStep, AimingAtAnInventoryItemAfterTheRunStepShowsTheItemPanelOnce) {
    // Saved before the scene loads, so the manager finds the run step already done.
    Prefs::setInt("Tutorial", 3);
    place("InventoryItem");
    seconds(1.0f / 60.0f);
    EXPECT_TRUE(itemPanelShown());
    EXPECT_EQ(Prefs::getInt("Tutorial"), 4);
    EXPECT_EQ(TutorialManager::Instance->Count, 1);
    // Aiming goes on for another half second; Count and the single trace row show that the step
    // does not repeat.
    seconds(0.5f);
    EXPECT_EQ(TutorialManager::Instance->Count, 1) << "the hint refreshes every frame, the step fires once";
    EXPECT_EQ(engine::Trace::find("tutorial").size(), 1u);
}

TEST_F(TutorialItemStep, OtherInteractablesAndEarlierStepsLeaveItWaiting) {
    struct Case {
        int saved;
        const char* component;
    };
    // The first two cases have the right step but the wrong kind of object; the third has the
    // right object one step too early.
    for (const Case c : {Case{3, "Note"}, Case{3, "Pickup"}, Case{2, "InventoryItem"}}) {
        SCOPED_TRACE(c.component);
        Prefs::setInt("Tutorial", c.saved);
        place(c.component);
        seconds(0.1f);
        EXPECT_FALSE(itemPanelShown());
        EXPECT_EQ(Prefs::getInt("Tutorial"), c.saved);
        // Both objects go at once, so the next pass loads its own pair and the path lookups cannot
        // find the old ones.
        world().destroyImmediate(*world().findByPath("Thing"));
        world().destroyImmediate(*world().findByPath("Tutorial"));
    }
}

} // namespace
