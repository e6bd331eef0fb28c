/*
 * Checks small UI widgets one by one, most of them by calling a handler or running a few frames
 * and then reading the trace rows. Tests that need menus and popups build a MenuRig, whose UI
 * manager the widgets reach on their own; others leave it out to show that a widget copes without
 * it. LevelInstructionTest adds a level table and a task count, from which the instruction popup
 * picks its text. LevelManager::instance, TaskSystem::Instance and Constant::CurrentSelectedLevel
 * are shared state that must be set before the popup opens.
 */
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "game/flow/Constant.h"
#include "game/flow/LevelManager.h"
#include "game/scripting/TaskSystem.h"
#include "game/ui/AlphaClick.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/CloseOnClick.h"
#include "game/ui/EnableAndDisableUI.h"
#include "game/ui/HUDStatus.h"
#include "game/ui/LevelInstruction.h"
#include "game/ui/RegisterWidgets.h"
#include "game/ui/TurnOnPause.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/support/Frame.h"
#include "tests/support/TempContent.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Trace;

// The texts of the trace rows of `kind`, without their times.
std::vector<std::string> rows(std::string_view kind) {
    std::vector<std::string> texts;
    // The cut skips the time, the kind and the two spaces around it. For "0.000 ui popup None"
    // that is 5 + 2 + 2 = 9, where "popup None" begins.
    for (const std::string& line : Trace::find(kind))
        texts.push_back(line.substr(line.find(' ') + kind.size() + 2));
    return texts;
}

class WidgetsTest : public testing::Test {
protected:
    engine::World& world = engine::World::get();
    // Scene files name widgets by type, as the TurnOnPause test does, so the types are registered
    // before a test body runs.
    void SetUp() override { registerWidgets(); }
    void frame() { world.step(kFrame); }
};

// The UI manager with the HUD, instruction and pause popups; the instruction popup carries the widget and
// its text; a level manager whose level 0 has `descriptions`, and optionally a task panel.
class LevelInstructionTest : public WidgetsTest {
protected:
    // Has to stay ahead of the next two members: they are initialised in this order, and both
    // attach to the instruction popup the rig creates.
    MenuRig rig{{Menus::MainMenu}, {Popups::HUD, Popups::Instruction, Popups::Pause}};
    engine::Text& area =
        world.createEntity("Text", rig.popup(Popups::Instruction)).addComponent<engine::Text>();
    LevelInstruction& widget = rig.popup(Popups::Instruction)->addComponent<LevelInstruction>();
    Entity& level = world.createEntity("LevelManager");

    void SetUp() override {
        WidgetsTest::SetUp();
        widget.InstructionArea = &area;
        level.setActive(false); // holds the table only: nothing spawns
        // Assigned by hand so that the widget finds this table whatever the inactive component
        // does itself.
        LevelManager::instance = &level.addComponent<LevelManager>();
    }
    void describe(std::vector<std::string> descriptions) {
        // Replaces the whole table with a single level, so index 0 is the one valid level.
        LevelManager::instance->MissionLevels = {{"Level 1", "L1", std::move(descriptions)}};
    }
    // The number of finished tasks doubles as the index of the next one: after 2 tasks the text is
    // entry 2, the third. A further call makes another panel and points Instance at it.
    void completed(int tasks) {
        Entity& panel = world.createEntity("TaskPanel");
        panel.setActive(false);
        TaskSystem& system = panel.addComponent<TaskSystem>();
        system.completedTask = tasks;
        TaskSystem::Instance = &system;
    }
    void open() {
        rig.ui.LoadPopup(Popups::Instruction);
        // The frame lets the widget act on the opening before the test reads the text.
        frame();
    }
};

TEST_F(LevelInstructionTest, TheTextIsTheEntryOfTheNextTask) {
    describe({"Find the key", "Open the door", "Take the ledger"});
    open(); // no task panel: entry 0
    EXPECT_EQ(area.text(), "Find the key");
    completed(2);
    // The popup is already showing, and loading it again still refreshes the text from the new
    // task count.
    open();
    EXPECT_EQ(area.text(), "Take the ledger");
    EXPECT_TRUE(rig.shown(Popups::Instruction));
    EXPECT_FALSE(rig.shown(Popups::HUD));
    EXPECT_EQ(rows("instruction"), (std::vector<std::string>{"Find the key", "Take the ledger"}));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(LevelInstructionTest, NothingToShowOpensTheHudInstead) {
    struct Case {
        const char* name;
        std::vector<std::string> descriptions;
        int tasks;
        int level;
        const char* error; // nullptr: no error line
    };
    // An empty list or an empty entry is a normal way to say that there is no text, so no error is
    // expected. An index outside the data is a mistake in the content: with two entries the last
    // index is 1, and 2 tasks ask for entry 2.
    const std::vector<Case> cases{
        {"an empty list", {}, 0, 0, nullptr},
        {"an empty entry", {"Find the key", ""}, 1, 0, nullptr},
        {"an index past the list",
         {"Find the key", "Open the door"},
         2,
         0,
         "LevelInstruction on Managers/Popup8: level 0 has no LevelDescription entry 2 (2 entries); the HUD "
         "opens instead"},
        {"a level without an entry",
         {"Find the key"},
         0,
         3,
         "LevelInstruction on Managers/Popup8: no level entry 3 (MissionLevels holds 1); the HUD opens "
         "instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        Trace::clear();
        // A marker text: finding it afterwards proves that the widget did not touch the area when
        // it had nothing to show.
        area.setText("before");
        describe(c.descriptions);
        completed(c.tasks);
        Constant::CurrentSelectedLevel = c.level;
        open();
        EXPECT_TRUE(rig.shown(Popups::HUD));
        EXPECT_FALSE(rig.shown(Popups::Instruction));
        EXPECT_EQ(rig.ui._currentPopup.Type, Popups::HUD);
        // Keeps just the popup rows, to show the order: the instruction popup does open first, and
        // the widget then replaces it with the HUD.
        std::vector<std::string> popups;
        for (const std::string& row : rows("ui"))
            if (row.starts_with("popup "))
                popups.push_back(row);
        EXPECT_EQ(popups, (std::vector<std::string>{"popup Instruction", "popup HUD"}));
        EXPECT_EQ(area.text(), "before");
        EXPECT_TRUE(rows("instruction").empty());
        EXPECT_EQ(engine::Log::errorCount(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(engine::Log::contains(c.error));
        }
    }
}

TEST_F(WidgetsTest, ButtonListenerOpensWithTheTapSoundAndThePauseStillFreezesTime) {
    MenuRig rig{{Menus::MainMenu, Menus::ModeSelection}, {Popups::HUD, Popups::Pause}};
    auto& listener = world.createEntity("Button").addComponent<ButtonListener>();
    listener.MenuType = Menus::ModeSelection;
    listener.PopupType = Popups::Pause;
    listener.MenuClick();
    EXPECT_TRUE(rig.shown(Menus::ModeSelection));
    EXPECT_EQ(rig.menusShown(), 1);
    listener.PopupClick();
    EXPECT_TRUE(rig.shown(Popups::Pause));
    // The widget does not set the scale; opening Pause through the UI manager has the same effect
    // as a direct LoadPopup.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // One tap per click, so the sound is not played twice on the way to the UI manager.
    EXPECT_EQ(rows("sound"), (std::vector<std::string>{"oneshot Managers Tap", "oneshot Managers Tap"}));

    // A background of the pause popup closes it and time runs again.
    auto& background =
        world.createEntity("Background", rig.popup(Popups::Pause)).addComponent<CloseOnClick>();
    // The click loads the popup value None, and leaving Pause that way is what sets the time scale
    // back to 1.
    background.onPointerClick(engine::PointerEvent{});
    EXPECT_EQ(rig.popupsShown(), 0);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(rows("ui").back(), "popup None");

    // Without an ads manager the skip button asks nobody.
    listener.OnSkipClick();
    EXPECT_TRUE(rows("ad").empty());
}

// No MenuRig is built, so there is no UI manager to ask; the clicks must neither load anything nor
// log an error.
TEST_F(WidgetsTest, WithoutAUiManagerTheButtonsOnlyPlayTheirSound) {
    auto& listener = world.createEntity("Button").addComponent<ButtonListener>();
    listener.PopupType = Popups::HUD;
    listener.PopupClick();
    world.createEntity("Background").addComponent<CloseOnClick>().onPointerClick(engine::PointerEvent{});
    EXPECT_TRUE(rows("ui").empty());
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(WidgetsTest, HudStatusFillsEachBarWithinZeroAndOne) {
    auto& status = world.createEntity("HUDStatus").addComponent<HUDStatus>();
    auto& health = world.createEntity("Health").addComponent<engine::Image>();
    auto& hunger = world.createEntity("Hunger").addComponent<engine::Image>();
    status.HealthBarImage = &health;
    status.HungerBarImage = &hunger;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float current, full, fill;
    };
    // The fill is current divided by full, held between 0 and 1: 150 of 100 gives 1 and -5 of 100
    // gives 0. A full value of zero or less and a current value that is not a number also give 0.
    for (const Case& c : {Case{50, 100, 0.5f}, Case{150, 100, 1}, Case{-5, 100, 0}, Case{5, 0, 0},
                          Case{5, -2, 0}, Case{nan, 100, 0}, Case{25, 100, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.current << " / " << c.full);
        // 0.75 is none of the expected fills, so a call that wrote nothing would fail.
        health.setFillAmount(0.75f);
        hunger.setFillAmount(0.75f);
        status.UpdateHelath(c.current, c.full);
        status.UpdateHunger(c.current, c.full);
        EXPECT_EQ(health.fillAmount(), c.fill);
        EXPECT_EQ(hunger.fillAmount(), c.fill);
        EXPECT_FALSE(std::isnan(health.fillAmount()));
    }
    // The last case left the bar at 0.25, and an unchanged fill writes no row; without this reset
    // the first call below would leave no trace.
    hunger.setFillAmount(1);
    Trace::clear();
    // 1 of 4 and 2 of 8 both come to 0.25, so the pair leaves a single row.
    status.UpdateHunger(1, 4);
    status.UpdateHunger(2, 8); // the same fill: no row
    status.HealthBarImage = nullptr;
    status.UpdateHelath(1, 2); // no bar: skipped
    EXPECT_EQ(rows("hud"), std::vector<std::string>{"Hunger 0.25"});
}

TEST_F(WidgetsTest, EnableAndDisableUiHidesTheGameUiWhileEnabledAndShowsTheHudAfter) {
    Entity& managers = world.createEntity("Managers");
    Entity& hud = world.createEntity("HUD", &managers);
    hud.setActive(false);
    Entity& gameUi = world.createEntity("GameUI");
    Entity& playerHud = world.createEntity("HUD", &gameUi); // a later "HUD": not the one shown
    playerHud.setActive(false);
    Entity& map = world.createEntity("Map");
    // Inactive before the widget is added, so that its first enabling is the explicit one below.
    map.setActive(false);
    auto& widget = map.addComponent<EnableAndDisableUI>();

    map.setActive(true);
    EXPECT_FALSE(gameUi.activeSelf());
    // The widget remembers which object it hid, and disabling the map shows that object again.
    EXPECT_EQ(widget.hidden.get(), &gameUi);
    map.setActive(false);
    EXPECT_TRUE(gameUi.activeSelf());
    EXPECT_TRUE(hud.activeSelf());
    // Two objects are called HUD; the one under Managers is shown and the one under GameUI keeps
    // its state.
    EXPECT_FALSE(playerHud.activeSelf());
    EXPECT_EQ(rows("ui"),
              (std::vector<std::string>{"show GameUI false", "show GameUI true", "show Managers/HUD true"}));

    // With neither object in the scene it does nothing.
    world.destroyImmediate(managers);
    world.destroyImmediate(gameUi);
    map.setActive(true);
    map.setActive(false);
    // The trace was not cleared, so the count staying at 3 means that the second round added no
    // row.
    EXPECT_EQ(rows("ui").size(), 3u);
}

TEST_F(WidgetsTest, AlphaClickLetsClicksThroughTheSeeThroughPartsOnceStarted) {
    Entity& e = world.createEntity("Shape");
    auto& image = e.addComponent<engine::Image>();
    auto& click = e.addComponent<AlphaClick>();
    // Adding the widget changes nothing yet; the threshold moves from 0 to 0.5 in the first frame.
    EXPECT_EQ(image.alphaHitThreshold(), 0.0f);
    frame();
    EXPECT_EQ(click.img.get(), &image);
    EXPECT_EQ(image.alphaHitThreshold(), 0.5f);
    world.createEntity("Bare").addComponent<AlphaClick>();
    frame(); // no image: nothing to set, no fault
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(WidgetsTest, TurnOnPauseShowsThePauseButtonOnlyInBuildIndexOne) {
    TempContent content;
    // The three scenes share this content, so the build index is the one thing that can make them
    // behave differently. Pause starts inactive and has to be switched on by the widget.
    const std::string scene =
        R"({"scene": "S", "objects": [{"name": "Pause", "active": false},
            {"name": "Switch", "components": [{"type": "TurnOnPause", "fields": {"pausebutton": "Pause"}}]}]})";
    // The position in this list is the build index, which makes Story.json number 1.
    content.write("build.json",
                  R"({"scenes": ["Scenes/Menu.json", "Scenes/Story.json", "Scenes/Quiz.json"]})");
    for (const char* name : {"Scenes/Menu.json", "Scenes/Story.json", "Scenes/Quiz.json"})
        content.write(name, scene);
    ASSERT_TRUE(engine::Scenes::loadBuildList().empty());
    // Index 1 comes last so that its scene is still loaded for the checks after the loop.
    for (int index : {0, 2, 1}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(engine::Scenes::loadNow(index));
        // More frames than one, so that a widget acting late or repeatedly would show up in the
        // results.
        for (int i = 0; i < 3; ++i)
            frame();
        Entity* pause = world.findByPath("Pause");
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->activeSelf(), index == 1);
        // The flag stays true while the button has not been shown and turns false once it has.
        EXPECT_EQ(world.findByPath("Switch")->getComponent<TurnOnPause>()->pausebool, index != 1);
    }
    // One row for nine frames in three scenes: the button was shown once, in the scene with index
    // 1.
    EXPECT_EQ(rows("ui"), std::vector<std::string>{"show Pause true"});
    // Once done it stays done: hidden again, the button stays hidden.
    world.findByPath("Pause")->setActive(false);
    frame();
    EXPECT_FALSE(world.findByPath("Pause")->activeSelf());
}

} // namespace
