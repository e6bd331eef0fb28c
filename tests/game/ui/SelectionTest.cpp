/*
 * Runs the mode, level and character menus against saved preferences and checks both what is shown
 * and what is stored. Progress is kept as text: a count of open levels for each mode, and a
 * comma-separated list of open modes. Loading a menu turns that text into lock overlays and button
 * states. Unlocking by ad goes from a lock click through the message box to a pending grant, which
 * the test then pays.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/flow/Constant.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/playerPref.h"
#include "game/services/AdsManager.h"
#include "game/ui/LevelSelection.h"
#include "game/ui/ModeSelection.h"
#include "game/ui/PlayerSelection.h"
#include "game/ui/RequirementCheck.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/game/ui/RewardedAd.h"

#include <gtest/gtest.h>

namespace {

using engine::Prefs;
using engine::Trace;
using engine::World;

// Lives outside the fixture so that the hook's lambda needs no capture. It outlasts each test,
// which is why SetUp clears it.
std::vector<int> checkedLevels;

// The menu rig with an ads manager that has no network (a test pays a rewarded ad by running its grant),
// a mode menu with three overlays (Story, Quiz, Cycle) and a level list of ten buttons.
class SelectionTest : public testing::Test {
protected:
    // Stays first: the members below are initialised from it in the order of declaration.
    MenuRig rig;
    AdsManager& ads = rig.root.addComponent<AdsManager>();
    engine::Entity& modeMenu = *rig.menu(Menus::ModeSelection);
    ModeSelection& modes = modeMenu.addComponent<ModeSelection>();
    std::vector<engine::Entity*> overlays;
    engine::Entity& levelMenu = *rig.menu(Menus::LevelSelection);
    LevelSelection& levels = levelMenu.addComponent<LevelSelection>();
    std::vector<engine::Entity*> buttons;

    void SetUp() override {
        checkedLevels.clear();
        // Records the level passed to each requirement check, which is zero-based.
        RequirementCheck::hook = [](int level) { checkedLevels.push_back(level); };
        for (const char* name : {"Story", "Quiz", "Cycle"}) {
            engine::Entity& button = World::get().createEntity(name, &modeMenu);
            overlays.push_back(&World::get().createEntity("Lock", &button));
            // The list holds the overlay and not its button. Mode numbers start at 1, so mode 3
            // belongs to the overlay at index 2.
            modes.UnlockModeButtons.emplace_back(*overlays.back());
        }
        for (int n = 1; n <= 10; ++n) {
            engine::Entity& button = World::get().createEntity("Level" + std::to_string(n), &levelMenu);
            button.addComponent<engine::Button>();
            World::get().createEntity("Lock", &button);
            // The ad marker starts hidden, so an 'A' in list() means that the level list switched
            // it on.
            World::get().createEntity("Ad", &button).setActive(false);
            buttons.push_back(&button);
            levels.AllLevels.emplace_back(button);
        }
        rig.game.CurrentMode = Modes::Story;
    }
    // The hook is static and would go on recording in later tests.
    void TearDown() override { RequirementCheck::hook = nullptr; }

    bool payAd() { return payRewardedAd(ads); }
    std::vector<bool> locked() const {
        std::vector<bool> v;
        for (engine::Entity* o : overlays)
            v.push_back(o->activeSelf());
        return v;
    }
    // Needs a direct hit: the child is used without a null check, which holds for the Lock and Ad
    // children made in SetUp.
    static bool child(engine::Entity* button, std::string_view name) {
        return button->transform().find(name)->entity().activeSelf();
    }
    // Per button: 'o' open, 'L' locked, 'A' locked with the ad marker.
    std::string list() const {
        std::string s;
        for (engine::Entity* b : buttons) {
            const bool open = b->getComponent<engine::Button>()->interactable();
            // Checks on the side that a button can be pressed exactly when its lock is hidden, so
            // each list comparison covers both.
            EXPECT_EQ(open, !child(b, "Lock"));
            s += open ? 'o' : child(b, "Ad") ? 'A' : 'L';
        }
        return s;
    }
};

TEST_F(SelectionTest, AFreshInstallUnlocksStoryOnlyAndItsFirstLevel) {
    rig.ui.LoadMenu(Menus::ModeSelection);
    // True means that the overlay is active, so only the first mode, Story, is open.
    EXPECT_EQ(locked(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(engine::Log::contains("mode string is 1"));
    rig.ui.LoadMenu(Menus::LevelSelection);
    // Opening the level list for the first time writes the starting count, not just shows it.
    EXPECT_EQ(Prefs::getString("Level/Story"), "1");
    EXPECT_EQ(levels.unlockedLevels, 1);
    // With a count of 1 the first button is open, the next one is offered for an ad and the other
    // eight are plainly locked.
    EXPECT_EQ(list(), "oALLLLLLLL");
    EXPECT_TRUE(engine::Log::contains("Current mode is Story  UnlockedLevels 1"));
    EXPECT_FALSE(Trace::find("pref", "flush").empty());
}

TEST_F(SelectionTest, TheProgressValueCountsUnlockedButtons) {
    // A count of n opens the first n buttons and puts the ad marker on the next one: 4 gives four
    // open and the fifth with the marker. At 10 no button is left for it, at 0 the first gets it,
    // and text that is no number counts as 1.
    for (auto [stored, expected] : {std::pair{"10", "oooooooooo"}, std::pair{"0", "ALLLLLLLLL"},
                                    std::pair{"4", "ooooALLLLL"}, std::pair{"junk", "oALLLLLLLL"}}) {
        Prefs::setString("Level/Story", stored);
        // Goes by way of the main menu so that the level menu is entered afresh and reads the new
        // value.
        rig.ui.LoadMenu(Menus::MainMenu);
        rig.ui.LoadMenu(Menus::LevelSelection);
        EXPECT_EQ(list(), expected) << stored;
    }
    // A bad stored text is kept.
    EXPECT_EQ(Prefs::getString("Level/Story"), "junk");
}

TEST_F(SelectionTest, TheLevelAdUnlocksOneMoreLevelUpToTen) {
    rig.ui.LoadMenu(Menus::LevelSelection);
    levels.OnLockButtonClick();
    EXPECT_EQ(rig.box.MessageArea->text(), "Do You want To Unlock Level By watching Ad ? ");
    // Asking the question leaves no grant pending; that takes the Yes below.
    EXPECT_FALSE(payAd());
    rig.box.ActionButtonYes();
    ASSERT_TRUE(payAd());
    EXPECT_EQ(Prefs::getString("Level/Story"), "2");
    EXPECT_TRUE(engine::Log::contains("Level/Story - 2"));
    EXPECT_EQ(list(), "ooALLLLLLL");
    LevelProgress::write(Modes::Story, 10);
    // Calls the reward directly at the upper limit: the count stays at 10 and does not become 11.
    levels.LevelUnlockReward();
    EXPECT_EQ(Prefs::getString("Level/Story"), "10");
    EXPECT_EQ(list(), "oooooooooo");
    // Declined: nothing to pay.
    levels.OnLockButtonClick();
    rig.box.ActionButtonOK_Close();
    EXPECT_FALSE(payAd());
}

TEST_F(SelectionTest, ALevelButtonRunsTheRequirementCheckInStoryAndLoadsOtherModesAtOnce) {
    levels.OnLevelButtonClick(9);
    // Buttons count from 1 and the selected level from 0, so button 9 selects level 8.
    EXPECT_EQ(Constant::CurrentSelectedLevel, 8);
    EXPECT_TRUE(rig.shown(Popups::LevelRequirment));
    EXPECT_EQ(checkedLevels, std::vector<int>{8});
    EXPECT_FALSE(rig.game.isLoading);

    // Closes the popup left by the Story case, or the check below could not tell whether Quiz
    // opened it.
    rig.ui.LoadPopup(Popups::None);
    rig.game.CurrentMode = Modes::Quiz;
    levels.OnLevelButtonClick(2);
    EXPECT_EQ(Constant::CurrentSelectedLevel, 1);
    EXPECT_FALSE(rig.shown(Popups::LevelRequirment));
    // The size is still 1 from the Story click, so Quiz ran no requirement check.
    EXPECT_EQ(checkedLevels.size(), 1u);
    EXPECT_TRUE(rig.game.isLoading);
}

TEST_F(SelectionTest, ThePlayButtonKeepsTheLevelWithinTheMissions) {
    // The stored count is used as the zero-based level and kept within 0 to 9: 3 stays 3 and 10
    // becomes 9. A negative number gives 0, and so does one too large for an int.
    for (auto [stored, level] : {std::pair{"", 0}, std::pair{"3", 3}, std::pair{"10", 9}, std::pair{"0", 0},
                                 std::pair{"-2", 0}, std::pair{"99999999999", 0}}) {
        // The empty text stands for a first run: nothing is written, so the key is still missing.
        if (*stored)
            Prefs::setString("Level/Story", stored);
        rig.ui.PlayerSelection_NextButton();
        EXPECT_EQ(Constant::CurrentSelectedLevel, level) << stored;
        EXPECT_EQ(checkedLevels.back(), level) << stored;
        EXPECT_TRUE(rig.shown(Popups::LevelRequirment));
    }
    Constant::CurrentSelectedLevel = 4;
    rig.ui.LoadNextLevel();
    // Loading the next level runs the check for the level already selected and does not work it
    // out from the saved count.
    EXPECT_EQ(checkedLevels.back(), 4);
}

TEST_F(SelectionTest, AModeUnlockedByAdOrByPlayIsSavedAndShown) {
    rig.ui.LoadMenu(Menus::ModeSelection);
    modes.OnLockButtonClick(3);
    EXPECT_EQ(rig.box.MessageArea->text(), "Watch add to unlock this mode");
    rig.box.ActionButtonYes();
    EXPECT_EQ(modes.UnlockSelectionID, 3);
    // Answering Yes unlocks nothing yet; the overlay goes when the ad is paid.
    EXPECT_EQ(locked(), (std::vector<bool>{false, true, true}));
    ASSERT_TRUE(payAd());
    EXPECT_TRUE(engine::Log::contains("Unlock this mode 3"));
    EXPECT_EQ(Prefs::getString("modeSelection"), "1,3");
    EXPECT_EQ(locked(), (std::vector<bool>{false, true, false}));

    ModeSelection::ModeUnlocked(Modes::Quiz);
    EXPECT_TRUE(engine::Log::contains("mode to unlock is 2"));
    // Modes are appended in the order they were unlocked, so 2 comes after 3.
    EXPECT_EQ(Prefs::getString("modeSelection"), "1,3,2");
    // ModeUnlocked is static and changes the saved list; the overlays are checked after the menu
    // has been loaded again.
    rig.ui.LoadMenu(Menus::MainMenu);
    rig.ui.LoadMenu(Menus::ModeSelection);
    EXPECT_EQ(locked(), (std::vector<bool>{false, false, false}));

    modes.SelectMode(2);
    EXPECT_EQ(rig.game.CurrentMode, Modes::Quiz);
}

TEST_F(SelectionTest, SavedModesThatNameNoOverlayAreSkipped) {
    // Elements are counted from 0. The first opens Story and the last opens Cycle; between them
    // are a letter, a number above the three modes, one below the first and an empty element, each
    // of which gets its own log line.
    Prefs::setString("modeSelection", "1,x,9,0,,3");
    rig.ui.LoadMenu(Menus::ModeSelection);
    EXPECT_EQ(locked(), (std::vector<bool>{false, true, false}));
    for (const char* line : {"ModeSelection: modeSelection element 1 (\"x\") names no mode with an overlay "
                             "in UnlockModeButtons; skipped",
                             "ModeSelection: modeSelection element 2 (\"9\") names no mode with an overlay "
                             "in UnlockModeButtons; skipped",
                             "ModeSelection: modeSelection element 3 (\"0\") names no mode with an overlay "
                             "in UnlockModeButtons; skipped",
                             "ModeSelection: modeSelection element 4 (\"\") names no mode with an overlay in "
                             "UnlockModeButtons; skipped"})
        EXPECT_TRUE(engine::Log::contains(line)) << line;
    // Bad elements are skipped on reading and stay in the saved text.
    EXPECT_EQ(Prefs::getString("modeSelection"), "1,x,9,0,,3");
}

TEST_F(SelectionTest, TheCharacterChoiceIsSaved) {
    PlayerSelection& player = rig.root.addComponent<PlayerSelection>();
    player.FemaleSelected();
    // The fallback of -1 differs from both valid values, so a missing key cannot pass for a saved
    // choice.
    EXPECT_EQ(Prefs::getInt("CharacterSelected", -1), 1);
    player.MaleSelected();
    EXPECT_EQ(Prefs::getInt("CharacterSelected", -1), 0);
}

} // namespace
