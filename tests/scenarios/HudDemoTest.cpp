#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The handbook and crate demo: the player walks into a Notes trigger (the handbook opens on note 1) and a
// None trigger (silent), opens the handbook on note 2 and turns to the clues, packs three bottles into the
// crate, then a full-screen map hides the gameplay UI and gives it back with the HUD.
class HudDemo : public ShippedScenario {
protected:
    // The rows of these kinds, without their times, in order.
    static std::vector<std::string> rows(std::initializer_list<std::string_view> kinds) {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::lines()) {
            const std::string text = line.substr(line.find(' ') + 1);
            for (std::string_view kind : kinds)
                if (text.starts_with(std::string(kind) + " "))
                    out.push_back(text);
        }
        return out;
    }
};

TEST_F(HudDemo, TheHandbookFollowsTheRouteAndTheCrateTakesThreeItems) {
    ASSERT_NO_FATAL_FAILURE(run("hud_demo.json"));
    EXPECT_EQ(rows({"handbook"}),
              (std::vector<std::string>{"handbook open Notes note 1", "handbook close Notes note 1",
                                        "handbook open Notes note 2", "handbook close Notes note 2"}));
    EXPECT_EQ(rows({"counter"}),
              (std::vector<std::string>{"counter Crate 1/3", "counter Crate 2/3", "counter Crate 3/3"}));
    EXPECT_EQ(engine::Trace::find("event", "OnTaskCompleted").size(), 1u);
    EXPECT_EQ(engine::Trace::find("sound", "oneshot GameUI/Handbook PageTurn").size(), 1u);
    EXPECT_EQ(rows({"ui"}).back(), "ui show HUD true");

    engine::World& world = engine::World::get();
    for (const char* trigger :
         {"Route/FirstNote", "Route/QuietNote", "Crate/Bottle1", "Crate/Bottle3", "CloseNotesSound"})
        EXPECT_EQ(world.findByPath(trigger), nullptr) << trigger;
    EXPECT_TRUE(world.findByPath("Crate/Lid")->activeSelf());
    EXPECT_TRUE(world.findByPath("GameUI")->activeSelf());
    EXPECT_FALSE(world.findByPath("GameUI/Handbook/Tabs/Map")->activeSelf()); // no map in this level
    EXPECT_TRUE(world.findByPath("GameUI/Handbook/Sections/Clues")->activeSelf());
}

// The shipped Story scene: level 1's handbook trigger on the way to the second task opens the handbook on
// the level's second note, and its evidence box takes the photo and the receipt through the kit's
// interaction and seals three seconds after the second.
TEST_F(HudDemo, TheStoryLevelHasAHandbookTriggerAndAnEvidenceBox) {
    ASSERT_NO_FATAL_FAILURE(run("story_handbook.json"));
    EXPECT_EQ(rows({"handbook"}),
              (std::vector<std::string>{"handbook open Notes note 1", "handbook close Notes note 1"}));
    EXPECT_EQ(rows({"counter"}),
              (std::vector<std::string>{"counter Story1/EvidenceBox 1/2", "counter Story1/EvidenceBox 2/2"}));
    engine::World& world = engine::World::get();
    const engine::Entity* note = world.findByPath("GameUI/Handbook/Sections/Notes/Level1/Note1");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->activeSelf());
    EXPECT_TRUE(world.findByPath("GameUI/Handbook/Sections/Map")->activeSelf());
    EXPECT_EQ(world.findByPath("Story1/HandbookNote"), nullptr);
    EXPECT_TRUE(world.findByPath("Story1/EvidenceBox/Sealed")->activeSelf());
    EXPECT_TRUE(world.findByPath("Story1/EvidenceBox")->transform().children().size() ==
                1u); // the items went
    EXPECT_EQ(world.findByPath("Story1/Evidence")->transform().children().size(), 0u);
}

} // namespace
