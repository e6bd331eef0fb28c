#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scenario/Scenario.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Package guards: a camera zone, a Dizzling cracker dropped into a patrol, and a guard that misses the
// player behind a wall, then sees, runs and catches: the level-fail popup a second later.
class NpcDemo : public ShippedScenario {
protected:
    // The game time of the first trace line at or after `from` that ends with `text` (-1 when none).
    static double when(const std::string& text, double from = 0) {
        for (const std::string& line : engine::Trace::lines()) {
            const double t = std::stod(line.substr(0, line.find(' ')));
            if (t >= from && line.size() >= text.size() &&
                line.compare(line.size() - text.size(), text.size(), text) == 0)
                return t;
        }
        return -1;
    }
};

TEST_F(NpcDemo, TheTraceShowsEachStepInOrder) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/npc_demo.json", faults);
    ASSERT_TRUE(settings) << faults[0].text();
    ASSERT_TRUE(engine::Scenario::run(*settings));
    for (const auto& line : engine::Log::lines())
        EXPECT_FALSE(line.error) << line.text;
    // The cautious post notices the player passing it.
    const double cautious = when("npc Patroller gait run");
    EXPECT_GT(cautious, 1.0);
    // The camera zone: panel on, the camera renders and sees a guard; the exit trigger turns it off.
    const double camOn = when("ui show CamHud/CamPanel true");
    ASSERT_GT(camOn, 0);
    EXPECT_EQ(when("camera SecurityCam render on"), camOn);
    EXPECT_GT(when("camera SecurityCam sees Floor Wall Patroller Watcher Player"), 0);
    const double camOff = when("ui show CamHud/CamPanel false");
    EXPECT_GT(camOff, camOn);
    EXPECT_EQ(when("camera SecurityCam render off"), camOff);
    // The cracker: neutral and ignored at once, 0.2 s later hidden and stopped, emote 1 looping; then the
    // patrol and the hunt again.
    const double neutral = when("npc Patroller relation Neutral");
    ASSERT_GT(neutral, camOff);
    EXPECT_EQ(when("npc Patroller ignore Player"), neutral);
    EXPECT_GT(when("npc Patroller emote 1 loop"), 0);
    const double hidden = when("npc player dead true");
    EXPECT_NEAR(hidden - neutral, 0.2, 0.02);
    EXPECT_EQ(when("npc Patroller stopped true"), hidden);
    const double back = when("npc player dead false");
    EXPECT_GT(back, hidden);
    EXPECT_EQ(when("npc Patroller relation Enemy"), back);
    EXPECT_EQ(when("npc Patroller stopped false"), back);
    EXPECT_GT(when("npc Patroller emote 1 stop"), 0);
    EXPECT_GT(when("npc Patroller wander Waypoint", back), 0);
    // The watcher: nothing while the player stands behind its wall, then it sees, runs and catches.
    EXPECT_EQ(when("npc Patroller sees Player"), -1);
    const double sees = when("npc Watcher sees Player");
    ASSERT_GT(sees, back + 6.0);
    EXPECT_EQ(when("npc Watcher gait run"), sees);
    const double caught = when("npc Watcher state Attack");
    ASSERT_GT(caught, sees);
    EXPECT_EQ(when("log Watcher Attacks"), caught);
    EXPECT_EQ(when("player Player camera off"), caught);
    EXPECT_NEAR(when("ui popup LevelFail") - caught, 1.0, 0.02);
    EXPECT_EQ(engine::Trace::find("event", "OnLevelFailed").size(), 0u);
}

} // namespace
