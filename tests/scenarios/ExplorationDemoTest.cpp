/*
 * Plays the exploration_demo.json scenario to its end and compares what it left in the trace with
 * a fixed, timed list of rows. story() narrows the trace to the rows that matter here, so traffic
 * of other kinds can change without touching the list. Once the rows are compared, the test reads
 * the state left behind: a stored preference, the touch controls, the stamina bar and the drink.
 * All of that depends on the run having finished, so a scenario that can't be read or run ends the
 * test at once.
 */
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Image.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The exploration demo by input alone: the tutorial from its first panel to the item step, a note, a cup
// taken and put back, a locked door and its key, a run that empties the stamina bar (a full bar lasts
// 4 s) and takes the Run button away, a drink that gives it back, a run to the door, and the guard behind
// it catching the player.
class ExplorationDemo : public ShippedScenario {
protected:
    // The rows that tell the story, with their times: each line whose text (after the time) starts so.
    static std::vector<std::string> story() {
        // The trailing space makes a prefix end on a whole word. "event OnTaskCompleted" goes
        // without one because its rows end right there and would no longer match. A prefix added
        // here also needs its rows in the expected list, since the two are compared whole.
        static const std::vector<std::string> wanted = {"tutorial ",
                                                        "door ",
                                                        "stamina ",
                                                        "touch ",
                                                        "ui interactable ",
                                                        "player Player frozen ",
                                                        "player Player turned ",
                                                        "player Player run ",
                                                        "event DisableButton ",
                                                        "event ConsumeEnegy ",
                                                        "event DisablePlayerControl ",
                                                        "event RotateTowardsTarget ",
                                                        "event OnTaskCompleted",
                                                        "kit note ",
                                                        "kit pickup ",
                                                        "kit putback ",
                                                        "kit store ",
                                                        "kit activate ",
                                                        "sound play PlayerRig ",
                                                        "sound stop PlayerRig "};
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::lines()) {
            // Skips the time stamp: in "0.533 tutorial panel 0" the first space is at index 5, so
            // the text starts at index 6. A line with no space is taken whole, as npos + 1 wraps
            // to 0.
            const std::string_view text = std::string_view(line).substr(line.find(' ') + 1);
            for (const std::string& w : wanted)
                if (text.starts_with(w)) {
                    // The whole line is kept, time included, so the comparison checks when a thing
                    // happened as well as its order.
                    out.push_back(line);
                    // One match is enough; without the break, a line that fits two prefixes would
                    // be listed twice.
                    break;
                }
        }
        return out;
    }
};

TEST_F(ExplorationDemo, TheTutorialTasksDoorStaminaAndTheGuardsCatchShowInTheTrace) {
    engine::ContentFaults faults;
    auto settings =
        engine::Scenario::read(engine::Content::root() / "Scenarios/exploration_demo.json", faults);
    // The message is only evaluated when the assertion fails, so faults[0] is not touched after a
    // good read. It relies on read() having added a fault whenever it returns nothing.
    ASSERT_TRUE(settings) << faults[0].text();
    ASSERT_TRUE(engine::Scenario::run(*settings));
    for (const auto& line : engine::Log::lines())
        EXPECT_FALSE(line.error) << line.text;

    // The times carry the stamina rule: the run starts at 7.133 and the bar is empty at 11.133, 4
    // s later. The button is taken away at 11.150, one sixtieth of a second on, and the breathing
    // stops at 11.167. After the drink the second run lasts from 13.233 to 15.233 and no "stamina
    // empty" row follows it.
    const std::vector<std::string> expected = {
        "0.533 tutorial panel 0",
        "1.017 tutorial panel 1",
        "1.333 kit note NoteBoard",
        "1.333 event OnTaskCompleted",
        "2.117 tutorial panel 2",
        "2.633 kit pickup Cup",
        "2.633 event OnTaskCompleted",
        "2.917 tutorial hidden",
        "3.833 kit putback Cup",
        "3.833 event OnTaskCompleted",
        "4.283 tutorial panel 3",
        "6.233 kit activate Door/Hinge/Panel/Handle",
        "6.233 door Door locked",
        "6.900 kit store Key SIMPLEKEY",
        "7.133 player Player run 1.20 0.92 -2.90",
        "7.133 sound play PlayerRig Breathing",
        "11.133 stamina empty",
        "11.150 event DisableButton \"Run\" true",
        "11.150 ui interactable PlayerRig/HUD/Run false",
        "11.167 sound stop PlayerRig Breathing",
        "11.933 kit activate Drink",
        "11.933 event ConsumeEnegy 30",
        "11.933 event DisableButton \"Run\" false",
        "11.933 ui interactable PlayerRig/HUD/Run true",
        "11.933 stamina refill 0.000",
        "13.233 player Player run 1.23 0.92 7.29",
        "13.233 sound play PlayerRig Breathing",
        "15.233 sound stop PlayerRig Breathing",
        "16.433 kit activate Door/Hinge/Panel/Handle",
        "16.433 door Door unlocked",
        "16.433 door Door open",
        "18.233 event DisablePlayerControl true",
        "18.233 touch PlayerRig/HUD/LookPad off",
        "18.233 touch PlayerRig/HUD/Joystick off",
        "18.233 player Player frozen true",
        "18.233 event RotateTowardsTarget GuardHead",
        "19.233 player Player turned -175.4 9.9",
    };
    // Compared as text and as a whole: an extra, missing or swapped row fails, and so does a time
    // that moves by a single frame.
    EXPECT_EQ(story(), expected);

    // The default of -1 makes a preference that was never written fail the check.
    EXPECT_EQ(engine::Prefs::getInt("Tutorial", -1), 4);
    // With Run taken away the player walks on: no run step asks for the button again.
    EXPECT_EQ(engine::Trace::find("event", "DisableButton \"Run\" true").size(), 1u);
    auto* stick = at<touch::TouchJoystick>("PlayerRig/HUD/Joystick");
    auto* pad = at<touch::TouchPad>("PlayerRig/HUD/LookPad");
    auto* run = at<touch::TouchButton>("PlayerRig/HUD/Run");
    auto* bar = at<engine::Image>("PlayerHUD/StaminaBar/Fill");
    // Guards the pointers used below; the test stops here if one of the four parts is not found.
    ASSERT_TRUE(stick && pad && run && bar);
    EXPECT_FALSE(stick->enabled());
    EXPECT_FALSE(pad->enabled());
    // The catch switches off the stick and the look pad but leaves Run as the drink left it at
    // 11.933, interactable.
    EXPECT_TRUE(run->interactable());
    // Two seconds off a 30 s bar leave 1 - 2/30, about 0.93, which lies inside the bounds. A bar
    // that still lasted 4 s would be down to 0.5, and one that never drained would stay at 1.
    const float fill = bar->fillAmount();
    EXPECT_GT(fill, 0.85f) << "the drink refilled the bar; two seconds of a 30 s bar were run off";
    EXPECT_LT(fill, 0.95f);
    EXPECT_EQ(engine::World::get().findByPath("Drink"), nullptr) << "drunk, and gone once its sound ended";
}

} // namespace
