/*
 * Follows a level from its completion or failure to the popup the player sees. A completion moves
 * the shared level index on and saves it under the current mode, then looks up the unlock table at
 * the new index. Without an unlock the popup opens two seconds later; with one, a question comes
 * first and the answer decides between the popup and the mode menu. The tests call the outcome
 * manager directly or raise its events, step the world and read the trace. The last fixture adds a
 * level manager, a task panel and a spawned template, so that task events alone end the level.
 */
#include "game/flow/GamePlayManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/LevelManager.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/RegisterLevel.h"
#include "game/flow/playerPref.h"
#include "game/scripting/TaskSystem.h"
#include "game/services/RegisterServices.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/support/Frame.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Trace;
using engine::World;

// The persistent managers of the start-up scene (menus, popups, message box, sounds, the wallet with an
// unlock table) and a gameplay scene's outcome manager; a content folder with a menu scene and a level
// template of three tasks. The unlock table unlocks Quiz on reaching level index 1 and Cycle on wrapping
// to index 0.
class GamePlayManagerTest : public testing::Test {
protected:
    void SetUp() override {
        registerFlow();
        registerServices();
        // Registration comes before any content is read, because the level template below names
        // its component by the type string LevelHandler.
        registerLevel();
        rig = std::make_unique<MenuRig>();
        rig->audio.Level_Complete = engine::AudioClip::create("LevelComplete", 2.5);
        rig->game.CurrentMode = Modes::Story;
        auto asset = std::make_shared<StoreItemsScriptableObject>();
        // Ten entries match the ten levels. The index is the level reached, not the one just
        // finished: finishing level 0 reads entry 1, and finishing level 9 wraps round to entry 0.
        asset->ModeUnlockLevels.resize(10);
        asset->ModeUnlockLevels[0].mode = Modes::Cycle;
        asset->ModeUnlockLevels[1].mode = Modes::Quiz;
        // A plain pointer that lets tests alter the table in place; it is valid only while the
        // asset is held elsewhere, here by the economy manager.
        table = asset.get();
        engine::Entity& wallet = World::get().createEntity("Economy");
        // Inactive until Economy is assigned, so the manager does not enable without its data.
        wallet.setActive(false);
        economy = &wallet.addComponent<EconomySystemManager>();
        economy->Economy = engine::DataAsset<StoreItemsScriptableObject>(asset);
        wallet.setActive(true);
        World::get().step(kFrame);

        dir = fs::temp_directory_path() / ("stealth-gameplay-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Levels");
        previousRoot = engine::Content::root();
        engine::Content::setRoot(dir);
        std::ofstream(dir / "build.json") << R"({"scenes": ["Menu.json"]})";
        std::ofstream(dir / "Menu.json") << R"({"scene": "Menu", "objects": [{"name": "MenuBackdrop"}]})";
        // A starts active and B and C inactive, so a test can see how far the level handler has
        // moved by which of them is on.
        std::ofstream(dir / "Levels/Three.json") << R"({"template": {"name": "Three", "components": [
            {"type": "LevelHandler", "fields": {"tasksParent": "Three/Tasks"}}], "children": [{"name": "Tasks",
            "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C", "active": false}]}]}})";
    }
    void TearDown() override {
        engine::Content::setRoot(previousRoot);
        fs::remove_all(dir);
    }

    // Adds a fresh outcome manager and runs one frame before handing it back. Tests that need a
    // second one destroy the first beforehand.
    GamePlayManager& gameplay() {
        engine::Entity& e = World::get().createEntity("GamePlayManager");
        GamePlayManager& m = e.addComponent<GamePlayManager>();
        World::get().step(kFrame);
        return m;
    }
    static void stepFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        // The small margin stops rounding in the summed frame times from adding an extra frame at
        // the end.
        while (engine::Time::time() < end - 1e-6)
            World::get().step(kFrame);
    }
    static std::vector<double> timesOf(std::string_view kind, std::string_view prefix) {
        std::vector<double> times;
        for (const std::string& line : Trace::find(kind, prefix))
            times.push_back(std::stod(line));
        return times;
    }
    static std::size_t levelCompletePopups() { return Trace::find("ui", "popup LevelComplete").size(); }

    fs::path dir;
    fs::path previousRoot;
    std::unique_ptr<MenuRig> rig;
    EconomySystemManager* economy = nullptr;
    StoreItemsScriptableObject* table = nullptr;
};

TEST_F(GamePlayManagerTest, ACompletionSavesTheNextLevelAndOpensThePopupTwoSecondsLater) {
    GamePlayManager& m = gameplay();
    EXPECT_EQ(GamePlayManager::instance.get(), &m);
    Constant::CurrentSelectedLevel = 3;
    // Drops what the set-up traced, so the preference and sound counts below belong to this
    // completion.
    Trace::clear();
    const double completed = engine::Time::time();
    EventsManager::OnLevelCompleted.raise();

    EXPECT_EQ(Constant::CurrentSelectedLevel, 4);
    // CurrentSelectedLevel has already moved to 4, so code that needs the level just played has to
    // ask CompletedLevel.
    EXPECT_EQ(Constant::CompletedLevel(), 3);
    EXPECT_EQ(engine::Prefs::getString("Level/Story", ""), "4");
    EXPECT_EQ(Trace::find("sound", "oneshot Managers LevelComplete").size(), 1u);
    const auto writes = Trace::find("pref");
    // The level is stored first and then flushed; a flush before the write would leave the new
    // level out.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].find("pref set Level/Story string 4"), std::string::npos);
    EXPECT_NE(writes[1].find("pref flush"), std::string::npos);
    EXPECT_TRUE(Trace::find("ui", "message").empty());

    // The checks fall at 1.95 and 2.05 seconds, on either side of the two-second delay.
    stepFor(1.95);
    EXPECT_EQ(levelCompletePopups(), 0u);
    stepFor(0.1);
    ASSERT_EQ(levelCompletePopups(), 1u);
    EXPECT_NEAR(timesOf("ui", "popup LevelComplete")[0] - completed, 2.0, kFrame);
    EXPECT_TRUE(rig->shown(Popups::LevelComplete));
}

TEST_F(GamePlayManagerTest, TheLevelAdvancesAndWrapsPerModeAndReadsTheUnlockEntryAtTheNewIndex) {
    struct Case {
        Modes mode;
        int level;
        const char* key;
        const char* saved;
        int completed;
        bool asks;
    };
    // Story appears twice, so the third row must overwrite the "0" saved by the first with "1".
    // Level 9 wraps to 0 while CompletedLevel still reports 9, which rules out simply subtracting
    // one from the new index.
    const Case cases[] = {
        {Modes::Story, 9, "Level/Story", "0", 9, true}, // wraps; entry 0 unlocks Cycle
        {Modes::Quiz, 2, "Level/Quiz", "3", 2, false},
        {Modes::Story, 0, "Level/Story", "1", 0, true}, // entry 1 unlocks Quiz
        {Modes::Cycle, 5, "Level/Cycle", "6", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.level));
        Trace::clear();
        rig->game.CurrentMode = c.mode;
        Constant::CurrentSelectedLevel = c.level;
        GamePlayManager& m = gameplay();
        m.OnLevelComplete();
        EXPECT_EQ(engine::Prefs::getString(c.key, ""), c.saved);
        EXPECT_EQ(Constant::CompletedLevel(), c.completed);
        EXPECT_EQ(Trace::find("ui", "message Message Yes+No New mode Unlocked , Do You want To Play").size(),
                  c.asks ? 1u : 0u);
        // The question is answered before the next row, so an open box does not carry over.
        if (c.asks)
            rig->box.ActionButtonOK_Close();
        // One manager accepts a single completion, so each row needs a new one. The frame after
        // destroy lets the old one go first.
        World::get().destroy(m.entity());
        World::get().step(kFrame);
    }
}

TEST_F(GamePlayManagerTest, AnUnlockRecordsTheModeAndAsksNoShowsThePopupTwoSecondsAfterTheAnswer) {
    playerPref::modeSelection = {"1"};
    GamePlayManager& m = gameplay();
    Constant::CurrentSelectedLevel = 0;
    m.OnLevelComplete();
    // Quiz has the value 2 and is appended to the list as text, which is then saved joined by
    // commas.
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(engine::Prefs::getString("modeSelection", ""), "1,2");
    EXPECT_TRUE(engine::Log::contains("mode to unlock is 2"));
    ASSERT_EQ(Trace::find("ui", "message Message Yes+No New mode Unlocked , Do You want To Play").size(), 1u);

    // Three seconds is longer than the popup delay, so a timer started at completion instead of at
    // the answer would show up here.
    stepFor(3.0);
    EXPECT_EQ(levelCompletePopups(), 0u); // nothing until the player answers
    const double answered = engine::Time::time();
    rig->box.ActionButtonOK_Close();
    stepFor(1.9);
    EXPECT_EQ(levelCompletePopups(), 0u);
    stepFor(0.2);
    ASSERT_EQ(levelCompletePopups(), 1u);
    EXPECT_NEAR(timesOf("ui", "popup LevelComplete")[0] - answered, 2.0, kFrame);
}

TEST_F(GamePlayManagerTest, YesGoesToTheModeMenuWithoutThePopup) {
    GamePlayManager& m = gameplay();
    Constant::CurrentSelectedLevel = 0;
    m.OnLevelComplete();
    rig->box.ActionButtonYes();
    EXPECT_TRUE(rig->game.isLoading);
    EXPECT_EQ(Trace::find("ui", "loading on").size(), 1u);
    // Long enough for the five-second load to finish and for a wrongly scheduled two-second popup
    // to have appeared.
    stepFor(8.0);
    EXPECT_EQ(engine::Scenes::activeIndex(), 0);
    EXPECT_EQ(levelCompletePopups(), 0u);
    EXPECT_TRUE(rig->shown(Menus::ModeSelection));
    // The outcome manager belongs to the gameplay scene and goes with it when the menu scene
    // opens.
    EXPECT_FALSE(GamePlayManager::instance.isAlive());
}

TEST_F(GamePlayManagerTest, OnlyTheFirstCompletionOfTheSceneCounts) {
    GamePlayManager& m = gameplay();
    engine::Entity& level = World::get().createEntity("Level");
    LevelHandler& handler = level.addComponent<LevelHandler>();
    Constant::CurrentSelectedLevel = 4;
    Trace::clear();
    EventsManager::OnLevelCompleted.raise();
    EventsManager::OnLevelCompleted.raise();
    handler.DirectLevelCompleteCall();
    // Leaves time for the handler's delayed completion to arrive and be refused before the direct
    // call below.
    stepFor(4.5); // a door lock's late completion
    m.OnLevelComplete();
    stepFor(3.0);

    EXPECT_TRUE(m.levelCompleted());
    EXPECT_EQ(Constant::CurrentSelectedLevel, 5);
    EXPECT_EQ(Trace::find("pref", "set Level/Story").size(), 1u);
    EXPECT_EQ(Trace::find("sound", "oneshot").size(), 1u);
    EXPECT_EQ(levelCompletePopups(), 1u);
    // Four completions were sent: the first counts, and the second event, the handler's call and
    // the direct call are logged as ignored.
    EXPECT_EQ(Trace::find("log", "GamePlayManager: the level is already complete; this completion is ignored")
                  .size(),
              3u);

    // The next scene's manager completes its own level.
    World::get().destroy(m.entity());
    World::get().step(kFrame);
    EXPECT_FALSE(GamePlayManager::instance.isAlive());
    GamePlayManager& next = gameplay();
    // The completed state belongs to the manager and not to the program, so a new one moves the
    // level on from 5 to 6.
    next.OnLevelComplete();
    EXPECT_EQ(Constant::CurrentSelectedLevel, 6);
}

TEST_F(GamePlayManagerTest, AFailureOpensTheFailPopupAtOnceAndSavesNothing) {
    gameplay();
    Trace::clear();
    EventsManager::OnLevelFailed.raise();
    // Checked without stepping the world: unlike the completion popup, this one has no delay.
    EXPECT_TRUE(rig->shown(Popups::LevelFail));
    EXPECT_EQ(Trace::find("ui", "popup LevelFail").size(), 1u);
    EXPECT_TRUE(Trace::find("pref").empty());
    EXPECT_EQ(Constant::CurrentSelectedLevel, 0);
}

TEST_F(GamePlayManagerTest, WithoutAnUnlockEntryNothingUnlocksAndThePopupStillComes) {
    // Leaves entries 0 to 2. Finishing level 6 leads to index 7, which is past the end and must be
    // reported, not read.
    table->ModeUnlockLevels.resize(3);
    GamePlayManager& m = gameplay();
    Constant::CurrentSelectedLevel = 6;
    m.OnLevelComplete();
    EXPECT_EQ(engine::Prefs::getString("Level/Story", ""), "7");
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("GamePlayManager: ModeUnlockLevels has no entry 7 (3 entries); no mode "
                                      "unlocks"));
    // Still the initial list, so the failed lookup recorded no mode.
    EXPECT_EQ(playerPref::modeSelection, std::vector<std::string>{"1"});
    stepFor(2.1);
    EXPECT_EQ(levelCompletePopups(), 1u);

    // Without the economy manager at all: the same.
    World::get().destroy(m.entity());
    World::get().destroy(economy->entity());
    World::get().step(kFrame);
    // Clears the error from the first half, so the count of one below belongs to the absent
    // economy manager.
    engine::Log::clear();
    Trace::clear();
    gameplay().OnLevelComplete();
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    stepFor(2.1);
    EXPECT_EQ(levelCompletePopups(), 1u);
}

TEST_F(GamePlayManagerTest, ADisabledManagerHearsNothing) {
    GamePlayManager& m = gameplay();
    // Other parts linked into the program may listen too: only the manager's own handlers must go.
    const std::size_t completed = EventsManager::OnLevelCompleted.size();
    const std::size_t failed = EventsManager::OnLevelFailed.size();
    m.entity().setActive(false);
    // The difference matters, not the total: disabling takes away one handler from each event.
    EXPECT_EQ(EventsManager::OnLevelCompleted.size(), completed - 1);
    EXPECT_EQ(EventsManager::OnLevelFailed.size(), failed - 1);
    EventsManager::OnLevelCompleted.raise();
    EXPECT_EQ(Constant::CurrentSelectedLevel, 0);
    EXPECT_FALSE(m.levelCompleted());
}

// A whole level: the scene's level manager spawns a template of three tasks, the task panel counts, the
// handler walks the task objects and the outcome manager ends the level.
class LevelRoundTest : public GamePlayManagerTest {
protected:
    // The gameplay scene: outcome manager, level manager and task panel, started together.
    void loadScene() {
        World& world = World::get();
        world.beginBatch();
        engine::Entity& scene = world.createEntity("Scene");
        scene.addComponent<GamePlayManager>();
        LevelManager& levels = scene.addComponent<LevelManager>();
        // Each mission slot names the same template, so whichever level index a test picks, the
        // three-task level is spawned. The list is filled inside the batch, before the components
        // start.
        for (int i = 0; i < Constant::TotalMission; ++i)
            levels.MissionLevels.push_back({"Level", "Three", {}});
        panel = &scene.addComponent<TaskSystem>();
        world.endBatch();
        loadedAt = engine::Time::time();
        world.step(kFrame);
    }

    TaskSystem* panel = nullptr;
    double loadedAt = 0;
};

TEST_F(LevelRoundTest, ThreeTasksCompleteTheLevelOnceASecondAfterTheLastAndAFourthChangesNothing) {
    Constant::CurrentSelectedLevel = 2;
    loadScene();
    ASSERT_NE(World::get().findByPath("Three"), nullptr);
    // Gives the panel time to pick up the total before the first task completes; the next test
    // covers completions that come earlier.
    stepFor(1.5);
    EXPECT_EQ(panel->totalTasks, 3);
    for (int i = 0; i < 3; ++i) {
        EventsManager::OnTaskCompleted.raise();
        stepFor(0.5);
    }
    // With the last task object hidden, the handler has gone through A, B and C.
    EXPECT_EQ(Trace::find("task", "hide Three/Tasks/C").size(), 1u);
    // Sent half a second after the third, inside the one-second wait before the level ends, when a
    // second completion could be scheduled by mistake.
    EventsManager::OnTaskCompleted.raise(); // the fourth
    // Covers the rest of that second, the two-second popup delay and some spare time for a
    // duplicate to show.
    stepFor(4.0);
    EXPECT_EQ(Trace::find("event", "OnLevelCompleted").size(), 1u);
    EXPECT_EQ(Trace::find("pref", "set Level/Story").size(), 1u);
    EXPECT_EQ(engine::Prefs::getString("Level/Story", ""), "3");
    EXPECT_EQ(levelCompletePopups(), 1u);
    const auto design = Trace::find("analytics");
    EXPECT_TRUE(design.empty()); // no analytics manager here
}

TEST_F(LevelRoundTest, CompletionsInTheFirstSecondDoNotCompleteTheLevelEarly) {
    loadScene();
    stepFor(0.2);
    // At about 0.2 seconds the total may not be set yet, so comparing the count with it too soon
    // could end the level after two tasks.
    EventsManager::OnTaskCompleted.raise();
    EventsManager::OnTaskCompleted.raise(); // two in one frame
    stepFor(2.0);
    EXPECT_TRUE(Trace::find("event", "OnLevelCompleted").empty());
    EXPECT_EQ(panel->completedTask, 2);
    // Two completions in one frame must still move the handler two steps, from A past B to C.
    EXPECT_TRUE(World::get().findByPath("Three/Tasks/C")->activeSelf());
    EventsManager::OnTaskCompleted.raise();
    // The third completion meets the total of three, and 1.1 seconds covers the one-second wait
    // before the level event.
    stepFor(1.1);
    EXPECT_EQ(Trace::find("event", "OnLevelCompleted").size(), 1u);
    // The level started at index 0, so one completion saves "1"; a second would have saved "2".
    EXPECT_EQ(engine::Prefs::getString("Level/Story", ""), "1");
}

} // namespace
