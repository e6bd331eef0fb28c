/*
 * Checks how a LevelManager turns the chosen level index into a spawned template, and how content
 * validation judges its table of levels. Every test gets a temporary content folder with templates
 * written by SetUp. The spawning tests fill a manager while its object is inactive, then
 * startScene() activates it and steps the world; the validation test writes a scene file and asks
 * Content for its faults. The content root and Constant::CurrentSelectedLevel are static state,
 * and the root is put back in TearDown.
 */
#include "game/flow/LevelManager.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/RegisterLevel.h"
#include "game/services/RegisterServices.h"
#include "tests/support/Frame.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Trace;
using engine::World;

// A content folder with two level templates (each at its own pose, with two tasks) and one broken one.
class LevelManagerTest : public testing::Test {
protected:
    void SetUp() override {
        registerFlow();
        registerServices();
        registerLevel();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("stealth-level-manager-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Levels");
        // Kept before setRoot replaces it, because the root is shared by the whole process and
        // later tests need the old one.
        previousRoot = engine::Content::root();
        engine::Content::setRoot(dir);
        writeTemplate("Yard", "[4, 0, -2]");
        writeTemplate("Cellar", "[0, -3, 0]");
        // This template parses as JSON, but loading it gives one fault, which the broken-template
        // case counts on.
        std::ofstream(dir / "Levels/Broken.json") << R"({"template": {"name": "Broken", "layer": "x"}})";
    }
    void TearDown() override {
        // The root is restored before the folder is deleted, so Content never points at a folder
        // that is gone.
        engine::Content::setRoot(previousRoot);
        fs::remove_all(dir);
    }

    // Doubled braces are fmt's escape for a literal brace; {0} is the name and {1} the position.
    // The path in tasksParent starts at the template's own root, so "Yard" gives "Yard/Tasks". T2
    // is written inactive but still counts as a task.
    void writeTemplate(const std::string& name, const std::string& position) {
        std::ofstream(dir / "Levels" / (name + ".json")) << fmt::format(
            R"({{"template": {{"name": "{0}", "position": {1}, "components": [
                {{"type": "LevelHandler", "fields": {{"tasksParent": "{0}/Tasks"}}}}],
              "children": [{{"name": "Tasks", "children": [{{"name": "T1"}}, {{"name": "T2", "active": false}}]}}]}}}})",
            name, position);
    }

    // The object is inactive while the table is filled, so the manager cannot start with an empty
    // one. Display names count from 1 and indexes from 0: paths[0] becomes "Level 1". The paths
    // are bare names without the Levels folder.
    static LevelManager& manager(std::vector<std::string> paths) {
        engine::Entity& e = World::get().createEntity("LevelManager");
        e.setActive(false);
        LevelManager& m = e.addComponent<LevelManager>();
        for (std::size_t i = 0; i < paths.size(); ++i)
            m.MissionLevels.push_back({fmt::format("Level {}", i + 1), paths[i], {"first", "second"}});
        return m;
    }
    // Two frames, so that a level spawned during the first still has a full one in which its
    // handler can publish the task total.
    static void startScene(LevelManager& m) {
        m.entity().setActive(true);
        World::get().step(kFrame);
        World::get().step(kFrame);
    }

    // A scene whose LevelManager lists `entries` (JSON objects); its faults on validation.
    engine::ContentFaults validate(const std::string& entries) {
        // Overwrites the same file on each call. The manager is the only component of the only
        // object, which is why fault pointers begin with /objects/0/components/0.
        std::ofstream(dir / "Gameplay.json") << R"({"scene": "Gameplay", "objects": [{"name": "LevelManager",
            "components": [{"type": "LevelManager", "fields": {"MissionLevels": [)"
                                             << entries << "]}}]}]}";
        return engine::Content::validateObjects(dir / "Gameplay.json");
    }

    fs::path dir;
    fs::path previousRoot;
};

TEST_F(LevelManagerTest, TheChosenLevelSpawnsAtItsOwnPoseWithNoParentAndPublishesItsTasks) {
    // The index counts from 0, so 1 picks Cellar out of the three entries.
    Constant::CurrentSelectedLevel = 1;
    LevelManager& m = manager({"Yard", "Cellar", "Yard"});
    startScene(m);
    EXPECT_EQ(LevelManager::instance.get(), &m);
    EXPECT_TRUE(engine::Log::contains("Loaded level data : Levels/Cellar"));
    EXPECT_EQ(Trace::find("level").size(), 1u);
    EXPECT_EQ(Trace::find("level", "spawn Levels/Cellar").size(), 1u);
    engine::Entity* level = World::get().findByPath("Cellar");
    ASSERT_NE(level, nullptr);
    // A null parent means the level stands at the top of the scene, not under the manager's
    // object.
    EXPECT_EQ(level->transform().parent(), nullptr);
    EXPECT_EQ(level->transform().position(), glm::vec3(0, -3, 0));
    EXPECT_EQ(World::get().findByPath("Yard"), nullptr);
    // Two tasks, T1 and the inactive T2, show that the spawned level's own handler has started.
    EXPECT_EQ(EventsManager::totalTasks, 2);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(LevelManagerTest, AMissingEntryOrTemplateSpawnsNothingWithOneErrorLine) {
    struct Case {
        int level;
        std::vector<std::string> paths;
        std::string error;
    };
    // The index is tried one past the end, below zero, and in range with a path that has no file
    // behind it.
    const std::vector<Case> cases = {
        {2, {"Yard", "Cellar"}, "LevelManager: MissionLevels has no entry 2 (2 entries); no level spawns"},
        {-1, {"Yard"}, "LevelManager: MissionLevels has no entry -1 (1 entries); no level spawns"},
        {1,
         {"Yard", "Attic"},
         "LevelManager: MissionLevels[1].PrefabPath \"Attic\" names no template; no level spawns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The log is emptied for each case so that the error count of 1 belongs to that case.
        engine::Log::clear();
        Trace::clear();
        Constant::CurrentSelectedLevel = c.level;
        LevelManager& m = manager(c.paths);
        startScene(m);
        ASSERT_EQ(engine::Log::errorCount(), 1u);
        EXPECT_TRUE(engine::Log::contains(c.error));
        EXPECT_TRUE(Trace::find("level").empty());
        EXPECT_EQ(EventsManager::totalTasks, 0);
        // Without this the next case's manager would meet a living instance and remove itself as a
        // duplicate.
        World::get().destroyImmediate(m.entity());
    }

    // A template with faults: one line naming the entry and the first fault; nothing of it stays.
    engine::Log::clear();
    Constant::CurrentSelectedLevel = 0;
    LevelManager& m = manager({"Broken"});
    // Counted after the manager is created, so an equal count later means the faulty template left
    // no entity behind.
    const std::size_t entities = World::get().entities().size();
    startScene(m);
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_NE(engine::Log::lines().back().text.find("MissionLevels[0].PrefabPath \"Broken\" names a template "
                                                    "with 1 faults, first Levels/Broken.json"),
              std::string::npos)
        << engine::Log::lines().back().text;
    EXPECT_EQ(World::get().entities().size(), entities);
    EXPECT_TRUE(Trace::find("level").empty());
}

TEST_F(LevelManagerTest, ASecondManagerInTheSceneRemovesItself) {
    LevelManager& first = manager({"Yard"});
    startScene(first);
    LevelManager& second = manager({"Cellar"});
    // A Ref can still be asked whether its object lives after the step destroys it; a plain
    // reference could not.
    const engine::Ref<engine::Entity> secondObject(second.entity());
    second.entity().setActive(true);
    World::get().step(kFrame);
    EXPECT_EQ(LevelManager::instance.get(), &first);
    EXPECT_FALSE(secondObject.isAlive());
    EXPECT_EQ(World::get().findByPath("Cellar"), nullptr);
    // Still the one row from the first manager, so the duplicate spawned nothing before it went.
    EXPECT_EQ(Trace::find("level").size(), 1u);
}

TEST_F(LevelManagerTest, ValidationReportsAHoleInTheTableAndAPathNamingNoTemplate) {
    std::string entries;
    // Fills every level index the game has and misspells only entry 3, so exactly one fault,
    // pointing at that entry, is expected.
    for (int i = 0; i < Constant::TotalMission; ++i)
        entries += fmt::format(R"({}{{"levelName": "L{}", "PrefabPath": "{}"}})", i ? ", " : "", i,
                               i == 3 ? "Atic" : "Yard");
    engine::ContentFaults faults = validate(entries);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].pointer, "/objects/0/components/0/fields/MissionLevels/3/PrefabPath");
    EXPECT_NE(faults[0].message.find("MissionLevels[3].PrefabPath \"Atic\" names no template"),
              std::string::npos);

    // Both paths are good here, so the one fault is about the length and points at the table
    // itself. The entries leave out levelName without causing a fault.
    faults = validate(R"({"PrefabPath": "Yard"}, {"PrefabPath": "Cellar"})");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].pointer, "/objects/0/components/0/fields/MissionLevels");
    EXPECT_NE(faults[0].message.find("has 2 entries; every level index 0 to 9 needs one"), std::string::npos);

    // With the misspelt path replaced, the full table must pass with no faults.
    entries.replace(entries.find("Atic"), 4, "Yard");
    EXPECT_TRUE(validate(entries).empty());
    // Validation keeps nothing.
    EXPECT_EQ(World::get().findByPath("LevelManager"), nullptr);
}

} // namespace
