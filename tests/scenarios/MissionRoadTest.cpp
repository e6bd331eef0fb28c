#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"
#include "platform/ads/AdUnitSettings.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// One mission on the shipped content with a network that always fills: menus, mode, character, play;
// level 1 loads with its first instruction, the HUD and the handbook, its three tasks complete through the
// level handler's relays (each next task's instruction comes up), the level completes, Quiz
// unlocks (the question answered No), the popup; Next plays level 2 (four tasks); home through an
// interstitial; play again is blocked at level 3, whose item the store sells; Cycle is unlocked by an ad.
class MissionRoad : public ShippedScenario {
protected:
    MissionRoad() : ShippedScenario(ads::AdOverride::Fill) {}

    void SetUp() override {
        ShippedScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(run("mission_road.json"));
        lines = engine::Trace::lines();
    }

    // The game time of the first line after the last one found whose text (after the time) is exactly
    // `text`; with `from`, of the first such line at or after that time, wherever the search stands.
    // -1 (and a failure) when there is none.
    double at(const std::string& text, std::optional<double> from = std::nullopt) {
        for (std::size_t i = from ? 0 : cursor; i < lines.size(); ++i) {
            const double time = std::stod(lines[i]);
            if ((!from || time + 1e-9 >= *from) && lines[i].substr(lines[i].find(' ') + 1) == text) {
                if (!from)
                    cursor = i + 1;
                return time;
            }
        }
        ADD_FAILURE() << "no \"" << text << "\"" << (from ? " at or after " + std::to_string(*from) : "");
        return -1;
    }
    std::size_t count(std::string_view kind, std::string_view prefix) const {
        return engine::Trace::find(kind, prefix).size();
    }

    std::vector<std::string> lines;
    std::size_t cursor = 0;
};

TEST_F(MissionRoad, EveryStepOfTheMissionShowsInTheTraceWithItsTimes) {
    // Menus into level 1: five seconds of loading, the level spawns with the scene, the counter a
    // second later.
    at("ui click UIManager/Canvas/Menus/PlayerSelection/Play");
    at("economy requirement 0 ok");
    const double loading = at("ui loading on");
    const double requested = at("scene load 1 Scenes/Story.json");
    EXPECT_NEAR(requested - loading, 5.0, 0.001);
    const double loaded = at("scene loaded 1 Scenes/Story.json");
    EXPECT_EQ(at("log Loaded level data : Levels/Story1"), loaded);
    EXPECT_EQ(at("level spawn Levels/Story1"), loaded);
    // The first task's instruction half a second after the level appears; its Continue button opens the
    // HUD, and the handbook opens on the level's first note.
    const double instruction = at("instruction Find the keycard in the loading bay");
    EXPECT_NEAR(instruction - loaded, 0.5, 0.001);
    EXPECT_EQ(at("ui popup Instruction"), instruction);
    EXPECT_NEAR(at("task counter 0 / 3") - loaded, 1.0, 0.001);
    const double resumed = at("ui click UIManager/Canvas/Popups/Instruction/Continue");
    EXPECT_EQ(at("ui popup HUD"), resumed);
    at("ui click GameUI/TaskPanel/HandbookButton");
    at("event ShowGameObject false");
    at("hide UIManager/Canvas/Popups/HUD/Status"); // the HUD's show-hide group
    at("handbook open Notes note 0");
    at("ui click GameUI/Handbook/Close");
    at("handbook close Notes note 0");
    at("show UIManager/Canvas/Popups/HUD/Status");

    // Three tasks: the handler walks the objects, the panel counts, the level completes a second after
    // the last one, saves level index 1 and asks about Quiz.
    const double first = at("event OnTaskCompleted");
    at("task hide Story1/Tasks/FindTheKeycard");
    at("task show Story1/Tasks/OpenTheOffice");
    // Each next task brings its instruction up half a second after it shows.
    EXPECT_NEAR(at("instruction Open the office door with the keycard") - first, 0.5, 0.001);
    at("ui click UIManager/Canvas/Popups/Instruction/Continue");
    at("ui popup HUD");
    const double delayedAsk = at("event OnTaskCompleted");
    at("task show Story1/Tasks/TakeTheLedger");
    const double last = at("event OnTaskCompleted");
    EXPECT_GT(last, delayedAsk);
    at("log All Task Completed");
    at("task hide Story1/Tasks/TakeTheLedger");
    const double completed = at("event OnLevelCompleted");
    EXPECT_NEAR(completed - last, 1.0, 0.001);
    EXPECT_EQ(at("task counter 3 / 3", last), completed);
    EXPECT_EQ(at("sound oneshot AudioManager LevelComplete", completed), completed);
    EXPECT_EQ(at("pref set Level/Story string 1", completed), completed);
    EXPECT_EQ(at("pref flush", completed), completed);
    EXPECT_EQ(at("pref set modeSelection string 1,2", completed), completed);
    EXPECT_EQ(at("ui message Message Yes+No New mode Unlocked , Do You want To Play", completed), completed);
    const double no = at("ui answer Close");
    EXPECT_NEAR(at("ui popup LevelComplete") - no, 2.0, 0.001);

    // Next: the requirement check passes and level 2 (four tasks) plays; no unlock at index 2, so the
    // popup comes two seconds after the completion.
    at("ui click UIManager/Canvas/Popups/LevelComplete/Next");
    at("economy requirement 1 ok");
    const double loaded2 = at("scene loaded 1 Scenes/Story.json");
    EXPECT_EQ(at("level spawn Levels/Story2"), loaded2);
    EXPECT_NEAR(at("task counter 0 / 4") - loaded2, 1.0, 0.001);
    at("task show Story2/Tasks/LeaveByTheRoof");
    const double last2 = at("event OnTaskCompleted");
    const double completed2 = at("event OnLevelCompleted");
    EXPECT_NEAR(completed2 - last2, 1.0, 0.001);
    EXPECT_EQ(at("pref set Level/Story string 2", completed2), completed2);
    EXPECT_NEAR(at("ui popup LevelComplete") - completed2, 2.0, 0.001);
    EXPECT_EQ(count("ui", "message Message Yes+No New mode Unlocked"), 1u);

    // Home: an interstitial, then the menu scene.
    const double home = at("ui click UIManager/Canvas/Popups/LevelComplete/Home");
    EXPECT_EQ(at("ad show interstitial sim-inter-image-0001", home), home);
    at("scene loaded 0 Scenes/Menu.json");
    at("ui menu MainMenu");

    // Play again: level index 2 wants an item the player does not own; the store sells it.
    at("ui click UIManager/Canvas/Menus/PlayerSelection/Play");
    at("economy requirement 2 blocked Lockpick");
    const engine::Entity* cells =
        engine::World::get().findByPath("UIManager/Canvas/Popups/LevelRequirment/ItemPanelArea");
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->transform().children().size(), 1u);
    EXPECT_EQ(cells->transform().children()[0]->entity().name(), "Lockpick");
    at("ui click UIManager/Canvas/Popups/LevelRequirment/BuyTheseItems");
    at("ui menu MainStore");
    at("ui click UIManager/Canvas/Menus/MainStore/Back");

    // Cycle, locked, is unlocked by a rewarded ad and then chosen.
    at("ui message Message Yes+No Watch add to unlock this mode");
    at("ads grant");
    at("pref set modeSelection string 1,2,3");
    at("ui click UIManager/Canvas/Menus/ModeSelection/Cycle");
    at("ui menu PlayerSelection");

    // Every task's instruction, in order: three in level 1, four in level 2.
    std::vector<std::string> instructions;
    for (const std::string& line : engine::Trace::find("instruction"))
        instructions.push_back(line.substr(line.find(" instruction ") + 13));
    EXPECT_EQ(instructions, (std::vector<std::string>{
                                "Find the keycard in the loading bay",
                                "Open the office door with the keycard", "Take the ledger from the desk",
                                "Read the memo on the notice board", "Enter the door code from the memo",
                                "Copy the files from the manager's computer", "Leave by the roof stairs"}));

    // Each level completed once: two completions, two progress writes, two popups.
    EXPECT_EQ(count("event", "OnLevelCompleted"), 2u);
    EXPECT_EQ(count("pref", "set Level/Story"), 2u);
    EXPECT_EQ(count("ui", "popup LevelComplete"), 2u);
    EXPECT_EQ(engine::Prefs::getString("Level/Story", ""), "2");
}

} // namespace
