/*
 * Exercises UIManager through the MenuRig fixture: which menu and popup panels show, where the
 * back button leads, and what the button handlers set off. LoadMenu and LoadPopup each switch the
 * panels of their own kind and record the current entry, which the back button consults once
 * LastMenu is None. Popups also steer the game, since Pause stops game time and HUD marks the game
 * as playing. Side effects such as sounds, analytics events and opened links are read from Trace,
 * and refusals from Log.
 */
#include "game/ui/UIManager.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Constant.h"
#include "game/services/AdsManager.h"
#include "game/services/RegisterServices.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/support/Frame.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using engine::Trace;
using engine::World;

// The quotes on both sides make the match exact, so a longer id that starts with the same words
// does not count. Spacing matters too: some ids checked below hold two spaces in a row.
bool sentDesignEvent(std::string_view id) {
    for (const auto& line : Trace::find("analytics", "design"))
        if (line.find(std::string("\"eventId\":\"") + std::string(id) + "\"") != std::string::npos)
            return true;
    return false;
}

class UIManagerTest : public testing::Test {
protected:
    MenuRig rig;
};

TEST_F(UIManagerTest, StartShowsTheTopBarAndKeepsTheScreenAwake) {
    // Locked first, so that the None seen below must come from adding the second manager. It
    // releases the cursor at once, before the step that removes its object.
    engine::Application::setCursorLock(engine::Application::CursorLock::Locked);
    engine::Entity& other = World::get().createEntity("Other");
    other.addComponent<UIManager>();
    EXPECT_EQ(engine::Application::cursorLock(), engine::Application::CursorLock::None);
    World::get().step(kFrame);
    EXPECT_EQ(UIManager::instance.get(), &rig.ui);
    EXPECT_EQ(World::get().find("Other"), nullptr);
    EXPECT_TRUE(rig.ui.TopBar->activeSelf());
    EXPECT_TRUE(engine::Application::screenNeverSleep());
    // One row for two managers: the duplicate goes away without showing a top bar.
    EXPECT_EQ(Trace::find("ui", "topbar on").size(), 1u);
}

TEST_F(UIManagerTest, LoadMenuShowsEveryPanelOfTheValueAndNothingElse) {
    engine::Entity& second = rig.panel("SecondMainMenu");
    // Two entries now share the value MainMenu. Both panels show, and the later entry in the list
    // ends up as the current one.
    rig.ui._Menus.push_back({"second", &second, Menus::MainMenu});
    // Gives the next call a visible panel to hide, so the count of 2 below also proves that
    // ModeSelection went away.
    rig.ui.LoadMenu(Menus::ModeSelection);
    rig.ui.LoadMenu(Menus::MainMenu);
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(rig.menusShown(), 2);
    EXPECT_EQ(rig.ui._currentMenu.Menu.get(), &second);
    // One row per call, not per panel shown.
    EXPECT_EQ(Trace::find("ui", "menu"),
              (std::vector<std::string>{"0.000 ui menu ModeSelection", "0.000 ui menu MainMenu"}));
    rig.ui.LoadMenu(Menus::None);
    EXPECT_EQ(rig.menusShown(), 0);
    EXPECT_EQ(Trace::find("ui", "menu None").size(), 1u);
}

TEST_F(UIManagerTest, AValueWithNoPanelHidesItsKindAndKeepsTheCurrentEntry) {
    // The fixture's rig has to go first: as the first test shows, a second UIManager is treated as
    // a duplicate while one exists.
    MenuRig::world().destroyImmediate(rig.root);
    MenuRig sparse({Menus::MainMenu, Menus::LevelSelection}, {Popups::HUD});
    sparse.ui.LoadMenu(Menus::LevelSelection);
    sparse.ui.LoadPopup(Popups::HUD);
    sparse.ui.LoadMenu(Menus::MainStore);
    sparse.ui.LoadPopup(Popups::LevelComplete);
    EXPECT_EQ(sparse.menusShown(), 0);
    EXPECT_EQ(sparse.popupsShown(), 0);
    // Nothing is visible now, yet the current entries still name the last values that had a panel.
    EXPECT_EQ(sparse.ui._currentMenu.Type, Menus::LevelSelection);
    EXPECT_EQ(sparse.ui._currentPopup.Type, Popups::HUD);
    EXPECT_EQ(Trace::find("ui", "menu MainStore"),
              std::vector<std::string>{"0.000 ui menu MainStore unregistered"});
    EXPECT_EQ(Trace::find("ui", "popup LevelComplete"),
              std::vector<std::string>{"0.000 ui popup LevelComplete unregistered"});
    // A value outside the enum has no name, so its row carries the number.
    sparse.ui.LoadMenu(static_cast<Menus>(42));
    EXPECT_EQ(Trace::find("ui", "menu 42"), std::vector<std::string>{"0.000 ui menu 42 unregistered"});
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    // Back goes by the entry still current.
    sparse.ui.LastMenu = Menus::None;
    // With LastMenu at None the target follows from the current entry, still LevelSelection, which
    // leads back to PlayerSelection. That has no panel in this rig either, hence the row.
    sparse.ui.BackButtonClick();
    EXPECT_EQ(Trace::find("ui", "menu PlayerSelection"),
              std::vector<std::string>{"0.000 ui menu PlayerSelection unregistered"});
}

TEST_F(UIManagerTest, ShowingMenusNeverTouchesPopupsAndTheOtherWayRound) {
    rig.ui.LoadPopup(Popups::Settings);
    rig.ui.LoadMenu(Menus::MainStore);
    EXPECT_TRUE(rig.shown(Popups::Settings));
    rig.ui.LoadPopup(Popups::None);
    EXPECT_TRUE(rig.shown(Menus::MainStore));
    EXPECT_EQ(rig.popupsShown(), 0);
}

TEST_F(UIManagerTest, TheFirstBackPressGoesToTheMainMenuFromAnyMenu) {
    rig.ui.LoadMenu(Menus::LevelSelection);
    rig.ui.BackButtonClick();
    // By the current menu alone, LevelSelection would lead to PlayerSelection. The main menu
    // appears because LastMenu still has its starting value, which this press uses up.
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
    EXPECT_EQ(rig.ui.LastMenu, Menus::None);
    EXPECT_EQ(Trace::find("sound", "oneshot Managers Back").size(), 1u);
}

TEST_F(UIManagerTest, BackFollowsTheCurrentMenuOnceLastMenuIsUsed) {
    struct Case {
        Menus from;
        Menus to;
    };
    const Case cases[] = {
        {Menus::LevelSelection, Menus::PlayerSelection},
        {Menus::MissionSelection, Menus::MainMenu},
        {Menus::PlayerSelection, Menus::MainMenu},
        {Menus::ModeSelection, Menus::MainMenu},
        {Menus::MainStore, Menus::MainMenu},
        {Menus::InApp, Menus::MainMenu},
        {Menus::Dailyreward, Menus::MainMenu},
    };
    // Without this the first case would use the starting value of LastMenu and land on MainMenu
    // instead of PlayerSelection.
    rig.ui.LastMenu = Menus::None;
    for (const Case& c : cases) {
        rig.ui.LoadMenu(c.from);
        rig.ui.BackButtonClick();
        EXPECT_TRUE(rig.shown(c.to)) << "back from menu " << int(c.from);
        EXPECT_EQ(rig.menusShown(), 1) << "back from menu " << int(c.from);
        // The quit question belongs to a back press on the main menu itself, not to one that leads
        // there.
        EXPECT_FALSE(rig.box.entity().activeSelf());
    }
}

TEST_F(UIManagerTest, LastMenuIsAOneShotTarget) {
    rig.ui.LoadMenu(Menus::MainStore);
    rig.ui.LastMenu = Menus::PlayerSelection;
    rig.ui.BackButtonClick();
    EXPECT_TRUE(rig.shown(Menus::PlayerSelection));
    // The target was spent by the first press, so this one goes by the current menu, and
    // PlayerSelection leads to MainMenu.
    rig.ui.BackButtonClick();
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
}

TEST_F(UIManagerTest, BackWithNoMenuDoesNothing) {
    // With no target and no menu ever loaded there is nothing to go back from, so the press
    // neither loads a menu nor asks to quit.
    rig.ui.LastMenu = Menus::None;
    rig.ui.BackButtonClick();
    EXPECT_EQ(rig.menusShown(), 0);
    EXPECT_FALSE(rig.box.entity().activeSelf());
    EXPECT_TRUE(Trace::find("ui", "menu").empty());
}

TEST_F(UIManagerTest, BackOnTheMainMenuAsksToQuitAndYesQuits) {
    rig.ui.LastMenu = Menus::None;
    rig.ui.LoadMenu(Menus::MainMenu);
    rig.ui.BackButtonClick();
    ASSERT_TRUE(rig.box.entity().activeSelf());
    EXPECT_EQ(rig.box.Type, MessageBoxType::Quit);
    EXPECT_EQ(rig.box.MessageArea->text(), "Do you want to Quit ?");
    EXPECT_TRUE(rig.box.Yes->activeSelf());
    EXPECT_TRUE(rig.box.No->activeSelf());
    // The question uses the Yes and No pair; the single Close button stays hidden.
    EXPECT_FALSE(rig.box.Close->activeSelf());
    EXPECT_EQ(Trace::find("ui", "message"),
              std::vector<std::string>{"0.000 ui message Quit Yes+No Do you want to Quit ?"});

    rig.box.ActionButtonYes();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(rig.box.entity().activeSelf());
}

TEST_F(UIManagerTest, NoToTheQuitQuestionOnlyClosesTheBox) {
    rig.ui.LastMenu = Menus::None;
    rig.ui.LoadMenu(Menus::MainMenu);
    rig.ui.BackButtonClick();
    // Declining goes through the same handler as closing, so the answer is recorded as Close.
    rig.box.ActionButtonOK_Close();
    EXPECT_FALSE(rig.box.entity().activeSelf());
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(rig.shown(Menus::MainMenu));
    EXPECT_EQ(rig.menusShown(), 1);
    EXPECT_EQ(Trace::find("ui", "answer"), std::vector<std::string>{"0.000 ui answer Close"});
}

TEST_F(UIManagerTest, PauseFreezesGameTimeAndAnyOtherPopupRestoresIt) {
    rig.ui.LoadPopup(Popups::Pause);
    EXPECT_TRUE(rig.shown(Popups::Pause));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(sentDesignEvent("Pause  Button Clicked"));
    const double frozen = engine::Time::time();
    // One second passes for the world while game time stands still, because the scale is 0.
    World::get().advance(1.0, kFrame);
    EXPECT_EQ(engine::Time::time(), frozen);

    for (Popups other : {Popups::HUD, Popups::None, Popups::Settings, Popups::Inapp}) {
        rig.ui.LoadPopup(Popups::Pause);
        rig.ui.LoadPopup(other);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "popup " << int(other);
    }
    // Leaving a popup sets the scale to 1 and does not bring back an earlier value: 0.25 is lost
    // here.
    engine::Time::setTimeScale(0.25f);
    rig.ui.LoadPopup(Popups::None);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Pause was loaded once at the top and four times in the loop, which makes five events; the
    // other popups sent none.
    EXPECT_EQ(Trace::find("analytics", "design").size(), 5u);
}

TEST_F(UIManagerTest, PauseWithNoPausePanelLeavesTimeRunning) {
    MenuRig::world().destroyImmediate(rig.root);
    MenuRig sparse({Menus::MainMenu}, {Popups::HUD});
    // The event goes out before it matters whether a panel exists, but time is stopped only when
    // there is a Pause panel to show.
    sparse.ui.LoadPopup(Popups::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(sentDesignEvent("Pause  Button Clicked"));
}

TEST_F(UIManagerTest, TheHudPopupMarksTheGameAsPlaying) {
    rig.ui.LoadPopup(Popups::Pause);
    EXPECT_FALSE(rig.game.isPlaying);
    rig.ui.LoadPopup(Popups::HUD);
    EXPECT_TRUE(rig.game.isPlaying);
    EXPECT_EQ(rig.ui._currentPopup.Type, Popups::HUD);
}

TEST_F(UIManagerTest, TwoBagPopupsScheduleTwoReturnsToTheHud) {
    rig.ui.ShowInventoryBagPopup();
    EXPECT_TRUE(rig.shown(Popups::Bag));
    World::get().advance(1.0, kFrame);
    rig.ui.ShowInventoryBagPopup();
    // The clock now stands at 2.05 seconds. The return scheduled at 0 has fired; the one scheduled
    // at 1 second is still waiting.
    World::get().advance(1.05, kFrame);
    EXPECT_TRUE(rig.shown(Popups::HUD));
    EXPECT_EQ(Trace::find("ui", "popup HUD").size(), 1u);

    // Loading the bag directly schedules no return. It is the leftover one from the second call
    // that closes this bag by 3.05 seconds.
    rig.ui.LoadPopup(Popups::Bag);
    World::get().advance(1.0, kFrame);
    EXPECT_TRUE(rig.shown(Popups::HUD));
    EXPECT_FALSE(rig.shown(Popups::Bag));
    EXPECT_EQ(Trace::find("ui", "popup HUD").size(), 2u);
    EXPECT_EQ(Trace::find("sound", "oneshot Managers Tap").size(), 4u);
    EXPECT_TRUE(rig.game.isPlaying);
}

TEST_F(UIManagerTest, TheBagReturnWaitsOutAPause) {
    rig.ui.ShowInventoryBagPopup();
    World::get().advance(0.5, kFrame);
    rig.ui.LoadPopup(Popups::Pause);
    // The return counts game time, which Pause has stopped, so five more seconds do not bring it
    // due and the pause popup is not replaced.
    World::get().advance(5.0, kFrame);
    EXPECT_TRUE(rig.shown(Popups::Pause));
}

TEST_F(UIManagerTest, ThePlayButtonTakesTheLevelFromTheModesProgress) {
    rig.game.CurrentMode = Modes::Story;
    rig.ui.PlayerSelection_NextButton();
    // With no progress saved for the mode the level is 0.
    EXPECT_EQ(Constant::CurrentSelectedLevel, 0);
    EXPECT_TRUE(rig.shown(Popups::LevelRequirment));
    EXPECT_TRUE(sentDesignEvent("Play Button Clicked"));

    // Progress is kept per mode, as a string under a key ending in the mode's name.
    engine::Prefs::setString("Level/Story", "4");
    rig.ui.PlayerSelection_NextButton();
    EXPECT_EQ(Constant::CurrentSelectedLevel, 4);
}

TEST_F(UIManagerTest, ButtonsSendTheirDesignEvents) {
    rig.ui.LoadNextLevel();
    EXPECT_TRUE(rig.shown(Popups::LevelRequirment));
    EXPECT_TRUE(sentDesignEvent("Next Level Button Clicked"));

    // The mode is chosen beforehand because a restart loads the current mode again, which TempMode
    // shows below.
    rig.game.CurrentMode = Modes::Story;
    rig.ui.RestartLevel();
    EXPECT_TRUE(sentDesignEvent("Restart level Button Clicked"));
    EXPECT_TRUE(rig.game.isLoading);
    EXPECT_EQ(rig.game.TempMode, Modes::Story);
}

TEST_F(UIManagerTest, TheHomeButtonLoadsTheMenuScene) {
    rig.ui.LoadMainMenu();
    EXPECT_TRUE(sentDesignEvent("Home Button Clicked"));
    EXPECT_TRUE(rig.game.isLoading);
    EXPECT_EQ(rig.game.TempMode, Modes::MainMenu);
    EXPECT_EQ(Trace::find("sound", "oneshot Managers MenuSelection").size(), 1u);
}

TEST_F(UIManagerTest, LevelFailOpensItsPopup) {
    rig.ui.LevelFail();
    EXPECT_TRUE(rig.shown(Popups::LevelFail));
    EXPECT_EQ(rig.popupsShown(), 1);
}

TEST_F(UIManagerTest, TheFakeLoadingScreenStaysForFourSeconds) {
    rig.ui.startSequence(rig.ui.ShowFakeLoadingScreen());
    // No step has run yet: the sequence executes up to its first wait as soon as it is started.
    EXPECT_TRUE(rig.ui.LoadingScreen->activeSelf());
    // 3.9 seconds fall just short of the four, and the further 0.2 reach 4.1, just past them.
    World::get().advance(3.9, kFrame);
    EXPECT_TRUE(rig.ui.LoadingScreen->activeSelf());
    World::get().advance(0.2, kFrame);
    EXPECT_FALSE(rig.ui.LoadingScreen->activeSelf());
}

TEST_F(UIManagerTest, OpenLinksOpensOnlyWebAddressesAndPassesThemWhole) {
    // The address is full of characters that a command line would interpret; the row must show it
    // unchanged.
    rig.ui.OpenLinks("https://example.com/a?b=1&c=$(rm -rf ~);echo `x`");
    EXPECT_EQ(Trace::find("device", "open"),
              std::vector<std::string>{"0.000 device open https://example.com/a?b=1&c=$(rm -rf ~);echo `x`"});
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.com"}) {
        engine::Log::clear();
        rig.ui.OpenLinks(bad);
        EXPECT_EQ(engine::Log::errorCount(), 1u) << bad;
    }
    EXPECT_EQ(Trace::find("device", "open").size(), 1u);
    // One accepted link and four refused ones: the sound plays in either case.
    EXPECT_EQ(Trace::find("sound", "oneshot Managers Popup").size(), 5u);
}

// No AdsManager exists here, so there are no addresses to open. Each button still plays its sound
// and sends its event, and logs one error.
TEST_F(UIManagerTest, StoreLinksWithoutAnAdsConfigurationOpenNothing) {
    rig.ui.OpenRateUs();
    rig.ui.OpenMoreGames();
    rig.ui.OpenPrivacy();
    EXPECT_TRUE(Trace::find("device", "open").empty());
    EXPECT_EQ(engine::Log::errorCount(), 3u);
    EXPECT_TRUE(sentDesignEvent("Rates us Button Clicked"));
    EXPECT_TRUE(sentDesignEvent("More Games  Button Clicked"));
    EXPECT_TRUE(sentDesignEvent("Privacy  Button Clicked"));
    EXPECT_EQ(Trace::find("sound", "oneshot Managers Tap").size(), 3u);
}

TEST_F(UIManagerTest, StoreLinksOpenTheAddressesOfTheAdsConfiguration) {
    // The scene below names AdsManager by type, so the type has to be registered before the load.
    registerServices();
    // The process id keeps test runs going on at the same time from sharing one file.
    const auto scene =
        std::filesystem::temp_directory_path() / ("stealth-links-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load reads the file.
    std::ofstream(scene) << R"({"objects": [{"name": "Ads", "components": [
        {"type": "AdsManager", "fields": {"AndroidAdData": "Ads/AdsData"}}]}]})";
    const engine::Content::Result loaded = engine::Content::loadScene(scene);
    std::filesystem::remove(scene);
    ASSERT_TRUE(loaded.ok());
    const AdsData& data = AdsManager::instance->AndroidAdData();
    // An empty address would make the comparison below meaningless.
    ASSERT_FALSE(data.RateUs.empty());

    rig.ui.OpenRateUs();
    rig.ui.OpenMoreGames();
    rig.ui.OpenPrivacy();
    EXPECT_EQ(
        Trace::find("device", "open"),
        (std::vector<std::string>{"0.000 device open " + data.RateUs, "0.000 device open " + data.MoreGames,
                                  "0.000 device open " + data.PrivacyPolicy}));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

} // namespace
