/*
 * Plays the kit_demo.json scenario and checks its outcome without tying it to exact times. rows()
 * picks trace lines by kind and cuts off their time stamps, so the door's story is compared in
 * order while the kit's actions only have to be present. The key inventory and the player's final
 * position are read after the run.
 */
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "platform/kit/KitInventory.h"
#include "tests/scenarios/ShippedScenario.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The kit demo by input alone: read a note, carry a cup and put it back, try a locked door, take its key
// from the wall, open the door and run through.
class KitDemo : public ShippedScenario {
protected:
    // A kind matches as a whole word anywhere in the line, with case counting, so "door" does not
    // pick up "Door/Hinge". A line holding two of the kinds would be added twice; the calls below
    // pass one kind each.
    static std::vector<std::string> rows(std::initializer_list<const char*> kinds) {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::lines())
            for (const char* kind : kinds)
                if (line.find(std::string(" ") + kind + " ") != std::string::npos)
                    out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
};

TEST_F(KitDemo, ThePlayerWorksTheLevelByTouchAlone) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/kit_demo.json", faults);
    ASSERT_TRUE(settings) << faults[0].text();
    ASSERT_TRUE(engine::Scenario::run(*settings));
    for (const auto& line : engine::Log::lines())
        EXPECT_FALSE(line.error) << line.text;
    EXPECT_EQ(rows({"door"}),
              (std::vector<std::string>{"door Door locked", "door Door unlocked", "door Door open"}));
    const std::vector<std::string> acts = rows({"kit"});
    // Only presence is checked, so the order of these acts and any repeats, such as a second try
    // at the handle, don't matter.
    for (const char* act : {"kit note NoteBoard", "kit pickup Cup", "kit putback Cup",
                            "kit store Key SIMPLEKEY", "kit activate Door/Hinge/Panel/Handle"})
        EXPECT_NE(std::find(acts.begin(), acts.end(), act), acts.end()) << act;
    EXPECT_EQ(engine::Trace::find("event", "OnTaskCompleted").size(), 3u) << "note, pick-up, put-back";
    EXPECT_TRUE(kit::KitInventory::items().empty()) << "the key was used up by the door";
    const auto moves = rows({"player"});
    // back() on an empty vector is undefined, so the test has to stop here if there are no rows.
    ASSERT_FALSE(moves.empty());
    // The 19 characters are the length of "player Player stop " with its last space; whatever
    // follows is left out of the comparison.
    EXPECT_EQ(moves.back().substr(0, 19), "player Player stop ");
    EXPECT_EQ(engine::Trace::find("player", "Player run").size(), 1u);
    EXPECT_LT(engine::World::get().findByPath("PlayerRig/Player")->transform().position().z, -6.0f)
        << "through the door into the back room";
}

} // namespace
