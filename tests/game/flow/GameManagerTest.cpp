/*
 * Drives scene changes through the game manager and checks what the player sees before, during and
 * after a load. A request shows the loading screen, waits five seconds, opens the scene whose
 * build index equals the target mode, and hides the screen a frame later. The tests step the world
 * by fixed frames and read the order and times of these steps from the trace. They also cover
 * repeated requests during a load, a scene that is absent, a second manager, and the start-up
 * component that requests the first load after a delay.
 */
#include "game/flow/GameManager.h"

#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/LoadNextScene.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/support/Frame.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Trace;
using engine::World;

// Game time of a trace line: its first field, to the millisecond.
double timeOf(const std::string& line) {
    // stod stops at the first character that cannot belong to the number, so the whole line can be
    // passed.
    return std::stod(line);
}
// Two times, each rounded to a millisecond, can put their difference off by up to 0.001; the extra
// 0.0001 absorbs floating-point error.
constexpr double TraceTolerance = 0.0011;

// A content folder with the menu scene and the Story scene (build indexes 0 and 1) and nothing for the
// other modes.
class GameManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("stealth-game-manager-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Saved before the root changes, because TearDown has to put it back for tests that run
        // later in the same process.
        previousRoot = engine::Content::root();
        engine::Content::setRoot(dir);
        // List position is the build index: Menu is 0 and Story is 1, matching the values of those
        // modes. Quiz has the value 2 and so finds no scene.
        std::ofstream(dir / "build.json") << R"({"scenes": ["Menu.json", "Story.json"]})";
        std::ofstream(dir / "Menu.json") << R"({"scene": "Menu", "objects": [{"name": "MenuBackdrop"}]})";
        std::ofstream(dir / "Story.json") << R"({"scene": "Story", "objects": [{"name": "StoryLevel"}]})";
    }
    void TearDown() override {
        engine::Content::setRoot(previousRoot);
        fs::remove_all(dir);
    }

    // Runs frames until the manager is idle again; returns the game time that took.
    double finishLoad(MenuRig& rig) {
        const double start = engine::Time::time();
        // The cap of 1000 frames turns a load that never ends into a failed expectation below
        // instead of a hang.
        for (int frames = 0; rig.game.isLoading && frames < 1000; ++frames)
            World::get().step(kFrame);
        EXPECT_FALSE(rig.game.isLoading);
        return engine::Time::time() - start;
    }

    static std::size_t count(std::string_view kind, std::string_view prefix) {
        return Trace::find(kind, prefix).size();
    }

    fs::path dir, previousRoot;
};

TEST_F(GameManagerTest, ALoadShowsTheLoadingScreenForFiveSecondsThenOpensTheMenuScene) {
    MenuRig rig;
    World::get().step(kFrame);
    // An open popup and a set isPlaying give the menu load something to clear; both are checked at
    // the end.
    rig.ui.LoadPopup(Popups::Settings);
    rig.game.isPlaying = true;

    rig.game.LoadGamePlayScene();
    EXPECT_TRUE(rig.game.isLoading);
    EXPECT_TRUE(rig.ui.LoadingScreen->activeSelf());
    EXPECT_EQ(rig.game.TempMode, Modes::MainMenu);
    // Stops just short of the five seconds, when nothing may have been requested yet.
    World::get().advance(4.9, kFrame);
    EXPECT_EQ(count("scene", "load "), 0u);
    EXPECT_TRUE(rig.ui.LoadingScreen->activeSelf());

    finishLoad(rig);
    const auto shown = Trace::find("ui", "loading on");
    const auto requested = Trace::find("scene", "load 0 Menu.json");
    const auto hidden = Trace::find("ui", "loading off");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(requested.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NEAR(timeOf(requested[0]) - timeOf(shown[0]), 5.0, TraceTolerance);
    // The screen goes away one frame after the request, not in the same frame.
    EXPECT_NEAR(timeOf(hidden[0]) - timeOf(requested[0]), kFrame, TraceTolerance);
    // Exact equality holds because the bar is filled and the scene requested at the same game
    // time, which prints as the same number.
    EXPECT_EQ(timeOf(Trace::find("ui", "loading full").at(0)), timeOf(requested[0]));

    EXPECT_EQ(engine::Scenes::activeIndex(), 0);
    EXPECT_NE(World::get().find("MenuBackdrop"), nullptr);
    EXPECT_FALSE(rig.ui.LoadingScreen->activeSelf());
    EXPECT_TRUE(rig.ui.TopBar->activeSelf());
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
    EXPECT_EQ(rig.menusShown(), 1);
    EXPECT_EQ(rig.popupsShown(), 0);
    EXPECT_FALSE(rig.game.isPlaying);
    EXPECT_EQ(rig.game.TempMode, Modes::MainMenu);
}

TEST_F(GameManagerTest, AGameplaySceneHidesTheTopBarAndEveryMenu) {
    MenuRig rig;
    World::get().step(kFrame);
    rig.ui.LoadMenu(Menus::PlayerSelection);
    rig.game.CurrentMode = Modes::Story;
    // The target comes from CurrentMode: Story has the value 1, so build index 1 opens.
    rig.game.LoadNextLevel();
    EXPECT_EQ(rig.game.TempMode, Modes::Story);
    finishLoad(rig);
    EXPECT_EQ(engine::Scenes::activeIndex(), 1);
    EXPECT_NE(World::get().find("StoryLevel"), nullptr);
    EXPECT_FALSE(rig.ui.TopBar->activeSelf());
    EXPECT_EQ(rig.menusShown(), 0);
    EXPECT_EQ(Trace::find("ui", "menu None").size(), 1u);
    EXPECT_EQ(rig.game.TempMode, Modes::Story);
    EXPECT_EQ(count("sound", "oneshot Managers Tap"), 1u);
}

TEST_F(GameManagerTest, PressingRestartTwiceLoadsOnceAndPlaysTheTapSoundTwice) {
    MenuRig rig;
    rig.game.CurrentMode = Modes::Story;
    rig.game.Restart();
    World::get().advance(0.5, kFrame);
    // This press comes half a second into the first load, so it is dropped, but its tap sound
    // still plays.
    rig.game.Restart();
    finishLoad(rig);
    // Six more seconds would be enough for a wrongly queued second load to pass its five-second
    // wait and show up in the counts.
    World::get().advance(6.0, kFrame);
    EXPECT_EQ(count("scene", "load 1"), 1u);
    EXPECT_EQ(count("sound", "oneshot Managers Tap"), 2u);
    EXPECT_EQ(count("ui", "loading on"), 1u);
}

TEST_F(GameManagerTest, ReturningWithModeSelectionOpensThatMenuWithNoPopup) {
    MenuRig rig;
    rig.game.CurrentMode = Modes::Story;
    rig.game.LoadGamePlayScene();
    finishLoad(rig);
    rig.ui.LoadPopup(Popups::HUD);
    EXPECT_TRUE(rig.game.isPlaying);

    rig.game.LoadMainMenu(Menus::ModeSelection);
    EXPECT_EQ(rig.game.TempMode, Modes::MainMenu);
    finishLoad(rig);
    EXPECT_EQ(engine::Scenes::activeIndex(), 0);
    EXPECT_TRUE(rig.ui.TopBar->activeSelf());
    EXPECT_TRUE(rig.shown(Menus::ModeSelection));
    EXPECT_EQ(rig.menusShown(), 1);
    EXPECT_EQ(rig.popupsShown(), 0);
    EXPECT_FALSE(rig.game.isPlaying);
    // CurrentMode keeps the chosen mode while TempMode follows the scene being opened, so going
    // back to the menu does not lose the player's choice.
    EXPECT_EQ(rig.game.CurrentMode, Modes::Story);
    EXPECT_EQ(count("sound", "oneshot Managers MenuSelection"), 1u);
}

TEST_F(GameManagerTest, RequestsDuringALoadAreDroppedButTheirSoundsPlay) {
    MenuRig rig;
    rig.game.LoadGamePlayScene();
    World::get().advance(1.0, kFrame);
    // All three calls arrive one second into the load. The first plays the MenuSelection sound,
    // the second the Tap, and the third adds neither.
    rig.game.LoadMainMenu(Menus::MainStore);
    rig.game.LoadNextLevel();
    rig.game.LoadGamePlayScene();
    finishLoad(rig);
    World::get().advance(6.0, kFrame);
    EXPECT_EQ(count("scene", "load "), 1u);
    // MainMenu and not MainStore: a dropped request must not leave its menu behind for the load
    // already running.
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
    EXPECT_EQ(count("sound", "oneshot Managers MenuSelection"), 1u);
    EXPECT_EQ(count("sound", "oneshot Managers Tap"), 1u);
}

TEST_F(GameManagerTest, ASceneThatDoesNotLoadLeavesThePlayerWhereTheyWere) {
    MenuRig rig;
    rig.game.LoadGamePlayScene();
    finishLoad(rig);
    rig.ui.LoadMenu(Menus::ModeSelection);
    engine::Log::clear();

    rig.game.CurrentMode = Modes::Quiz;
    rig.game.LoadGamePlayScene();
    // TempMode changes as soon as the load is requested, before it is known whether the scene
    // exists.
    EXPECT_EQ(rig.game.TempMode, Modes::Quiz);
    finishLoad(rig);
    EXPECT_EQ(engine::Scenes::activeIndex(), 0);
    // After the failure TempMode goes back to the mode of the scene still open, and the menu
    // chosen before the attempt is still shown.
    EXPECT_EQ(rig.game.TempMode, Modes::MainMenu);
    EXPECT_FALSE(rig.ui.LoadingScreen->activeSelf());
    EXPECT_TRUE(rig.ui.TopBar->activeSelf());
    EXPECT_TRUE(rig.shown(Menus::ModeSelection));
    EXPECT_TRUE(
        engine::Log::contains("GameManager: scene 2 (Quiz) did not load; staying in the current scene"));

    rig.game.CurrentMode = Modes::Story;
    rig.game.LoadGamePlayScene();
    // A failed load must leave the manager ready for the next request; an isLoading flag left set
    // would block it.
    EXPECT_TRUE(rig.game.isLoading);
}

TEST_F(GameManagerTest, ALaterManagerDestroysItselfAndTheFirstKeepsItsState) {
    MenuRig rig;
    rig.game.CurrentMode = Modes::Story;
    engine::Entity& copy = World::get().createEntity("Copy");
    copy.addComponent<GameManager>();
    // The extra manager is gone after a frame, together with the entity that carries it.
    World::get().step(kFrame);
    EXPECT_EQ(GameManager::instance.get(), &rig.game);
    EXPECT_EQ(World::get().find("Copy"), nullptr);
    EXPECT_EQ(rig.game.CurrentMode, Modes::Story);
    EXPECT_TRUE(rig.root.keptAcrossLoads());
}

class LoadNextSceneTest : public GameManagerTest {
protected:
    // Delay is set before the next frame runs, so the tests' delay is the one that counts.
    LoadNextScene& startup(int delay) {
        LoadNextScene& next = World::get().createEntity("Startup").addComponent<LoadNextScene>();
        next.Delay = delay;
        return next;
    }
};

TEST_F(LoadNextSceneTest, HandsOverAfterItsDelay) {
    MenuRig rig;
    startup(3);
    // The two advances stop on either side of the three seconds, at 2.9 and 3.1.
    World::get().advance(2.9, kFrame);
    EXPECT_FALSE(rig.game.isLoading);
    World::get().advance(0.2, kFrame);
    EXPECT_TRUE(rig.game.isLoading);
    EXPECT_NEAR(timeOf(Trace::find("ui", "loading on").at(0)), 3.0, 2 * kFrame);
    finishLoad(rig);
    EXPECT_EQ(engine::Scenes::activeIndex(), 0);
    // The start-up object is not kept across loads, so opening the menu scene removes it.
    EXPECT_EQ(World::get().find("Startup"), nullptr);
}

TEST_F(LoadNextSceneTest, SkipHandsOverAtOnceAndTheScheduledHandOverIsThenDropped) {
    MenuRig rig;
    LoadNextScene& next = startup(3);
    World::get().advance(1.0, kFrame);
    next.Skip();
    EXPECT_TRUE(rig.game.isLoading);
    // Takes the clock to five seconds, past the hand-over scheduled for three. The load begun by
    // Skip at one second runs until about six, so the scheduled call lands inside it and is
    // dropped.
    World::get().advance(4.0, kFrame);
    EXPECT_TRUE(rig.game.isLoading);
    finishLoad(rig);
    World::get().advance(10.0, kFrame);
    EXPECT_EQ(count("ui", "loading on"), 1u);
    EXPECT_EQ(count("scene", "load "), 1u);
    EXPECT_NEAR(timeOf(Trace::find("ui", "loading on").at(0)), 1.0, 2 * kFrame);
}

TEST_F(LoadNextSceneTest, SkipPressedAgainDuringTheWaitChangesNothing) {
    MenuRig rig;
    LoadNextScene& next = startup(1);
    // Past the one-second delay, so the automatic hand-over has already begun the load that the
    // two calls below must not repeat.
    World::get().advance(1.5, kFrame);
    ASSERT_TRUE(rig.game.isLoading);
    next.Skip();
    next.loadNextScene();
    finishLoad(rig);
    EXPECT_EQ(count("scene", "load "), 1u);
    EXPECT_EQ(count("ui", "loading on"), 1u);
}

} // namespace
