#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The scripting demo: the opening relay opens the HUD, the player reads the handbook, crosses the task
// gate, packs three samples into a crate, crosses the delayed alarm, falls behind the guide and catches up,
// is teleported to the guard yard and caught there.
class ScriptingDemo : public ShippedScenario {
protected:
    // The game time of the first trace line at or after `from` whose text after the time is `row`
    // (-1 when none).
    static double when(const std::string& row, double from = 0) {
        for (const std::string& line : engine::Trace::lines()) {
            const std::size_t space = line.find(' ');
            const double t = std::stod(line.substr(0, space));
            if (t >= from && line.compare(space + 1, std::string::npos, row) == 0)
                return t;
        }
        return -1;
    }
};

TEST_F(ScriptingDemo, TheTraceReadsAsTheLevelsWiring) {
    run("scripting_demo.json");
    // The opening: its delayed list calls the relay, whose list, groups and popup follow in that order.
    const double opening = when("call ScriptingDemo/Opening#VEXEventSystem.TriggerEvent()");
    ASSERT_GT(opening, 0.4);
    EXPECT_EQ(when("show ScriptingDemo/Hud/Objective", opening), opening);
    EXPECT_EQ(when("event ShowGameObject true", opening), opening);
    EXPECT_EQ(when("ui popup HUD", opening), opening);
    EXPECT_LT(when("event ShowGameObject false"), opening) << "the groups start hidden";
    // The task gate completes the first task, runs its list, asks for its ad once and goes.
    const double gate = when("event OnTaskCompleted");
    ASSERT_GT(gate, opening);
    EXPECT_EQ(when("task show ScriptingDemo/Tasks/CrossTheAlarm"), gate);
    EXPECT_EQ(when("call ScriptingDemo/Smoke#Entity.SetActive(true)"), gate);
    EXPECT_EQ(when("log Trigger ad : QuickInterstitial"), gate);
    EXPECT_EQ(when("destroy ScriptingDemo/TaskGate"), gate);
    EXPECT_NEAR(when("destroy ScriptingDemo/Smoke"), gate + 2.0, 0.02);
    // The handbook: the first note's trigger opens it on note 1 and hides the HUD groups until it closes; the
    // quiet one advances the note unseen, so the next opening shows note 2.
    const double firstNote = when("handbook open Notes note 1");
    ASSERT_GT(firstNote, opening);
    EXPECT_EQ(when("hide ScriptingDemo/Hud/Objective", opening), firstNote);
    const double closed = when("handbook close Notes note 1");
    EXPECT_EQ(when("show ScriptingDemo/Hud/Objective", firstNote), closed);
    EXPECT_GT(when("handbook open Notes note 2", closed), closed);
    // The crate takes the three samples, one per pickup, and closes its lid 3 s after the third.
    const double third = when("counter ScriptingDemo/Crate 3/3");
    EXPECT_GT(when("counter ScriptingDemo/Crate 2/3"), when("counter ScriptingDemo/Crate 1/3"));
    EXPECT_NEAR(when("show ScriptingDemo/Crate/Lid"), third + 3.0, 0.02);
    // The guide waits for the player who fell behind, then walks its path.
    const double away = when("guide Waiting for you. Hurry up");
    ASSERT_GT(away, gate);
    const double close = when("guide Follow Me", away);
    ASSERT_GT(close, away);
    EXPECT_GT(when("path ScriptingDemo/Guide waypoint 0", close), close);
    // The alarm completes the second task 1.5 s after the player crossed it.
    const double alarm = when("call ScriptingDemo#LevelHandler.OnTaskCompletedEvent()");
    EXPECT_EQ(when("task show ScriptingDemo/Tasks/SlipPastTheGuard"), alarm);
    // The teleport: the player off and placed, on again 0.5 s later, the teleporter gone 2 s after that.
    const double teleport = when("teleport Player 20.00 1.00 28.00 0.0");
    ASSERT_GT(teleport, alarm);
    EXPECT_EQ(when("hide PlayerRig/Player"), teleport);
    EXPECT_NEAR(when("show PlayerRig/Player", teleport), teleport + 0.5, 0.02);
    EXPECT_NEAR(when("destroy ScriptingDemo/Teleporter", teleport), teleport + 2.5, 0.02);
    // The crowd comes from its source and leaves through its sink.
    EXPECT_FALSE(engine::Trace::find("spawn", "Prefabs/Crowd/").empty());
    EXPECT_GT(engine::Trace::find("destroy").size(), 4u);
    // The catch: the guard's attack list fails the level a second later, through the manager alone.
    const double attack = when("call ScriptingDemo/YardGuard#LevelFailOnAttack.LevelFail()");
    ASSERT_GT(attack, teleport);
    EXPECT_NEAR(when("ui popup LevelFail", attack), attack + 1.0, 0.02);
    EXPECT_EQ(when("event OnLevelFailed"), -1);
}

} // namespace
