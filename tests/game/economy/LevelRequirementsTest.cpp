/*
 * Tests the popup that stands between choosing a level and loading it. CheckRequriments compares
 * the level's required IDs with the wallet's bought items; if none is lacking, the popup closes
 * and loading begins, otherwise it stays open with one cell for each lacking item. The tests tell
 * the outcomes apart by the popup's active state, isLoading, the cells and the "economy" trace
 * row. The later ones follow the buy button into the store and reach the check through the UI
 * manager's own buttons.
 */
#include "game/economy/LevelRequirements.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

using engine::Trace;

// The requirement popup of the rig, with the shipped cell template, a container and the store button.
class LevelRequirementsTest : public testing::Test {
protected:
    // The members depend on one another in this order: the wallet and popup come from the rig, the
    // area and button are children of the popup, and requirements refers to both. Reordering them
    // would use references before they are set.
    EconomyRig rig;
    EconomySystemManager& wallet = rig.wallet();
    engine::Entity& popup = *rig.menus.popup(Popups::LevelRequirment);
    engine::Entity& area = rig.world().createEntity("ItemPanelArea", &popup);
    engine::Button& buy = rig.world().createEntity("BuyTheseItems", &popup).addComponent<engine::Button>();
    LevelRequirements& requirements = addRequirements();

    LevelRequirements& addRequirements() {
        auto& r = popup.addComponent<LevelRequirements>();
        r.StoreItemPrefab.path = "UI/StoreItemCell";
        r.ItemPanelArea = &area;
        r.BuyTheseItems = &buy;
        return r;
    }

    // Adds to the live record without encoding it. That is enough here because the check looks at
    // the live list; a decode in between would drop the item.
    void own(const std::string& id) {
        wallet.playerBoughtItems.StoreItem.push_back(EconomyRig::item(id, 0, 0));
    }

    // Destroyed cells can remain children of the area until the world steps, so those already
    // marked are left out. Without this filter a repeated check could count old cells with the new
    // ones.
    std::vector<engine::Entity*> cells() {
        std::vector<engine::Entity*> live;
        for (engine::Transform* t : area.transform().children())
            if (!t->entity().isDestroying())
                live.push_back(&t->entity());
        return live;
    }

    static engine::Entity& child(engine::Entity& cell, std::string_view name) {
        engine::Transform* t = cell.transform().find(name);
        EXPECT_NE(t, nullptr) << name;
        return t->entity();
    }

    // Opens the popup as the UI manager does, and checks `level`.
    void check(int level) {
        rig.menus.ui.LoadPopup(Popups::LevelRequirment);
        requirements.CheckRequriments(level);
    }
};

TEST_F(LevelRequirementsTest, ALevelWithEverythingBoughtStartsWithoutACell) {
    // The items are added in the reverse of the required order, which must make no difference.
    own("Gloves");
    own("Lockpick");
    check(2);
    EXPECT_TRUE(cells().empty());
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_TRUE(rig.menus.game.isLoading);
    EXPECT_EQ(Trace::find("economy"), std::vector<std::string>{"0.000 economy requirement 2 ok"});
    EXPECT_TRUE(engine::Log::contains("Level Requirnment is loaded here"));
}

TEST_F(LevelRequirementsTest, OneOfTwoBoughtShowsExactlyTheMissingCellAndStaysOpen) {
    own("Lockpick");
    check(2);
    ASSERT_EQ(cells().size(), 1u);
    engine::Entity& cell = *cells()[0];
    EXPECT_EQ(cell.name(), "Gloves");
    EXPECT_EQ(child(cell, "name").getComponent<engine::Text>()->text(), "Gloves");
    engine::Entity& image = child(cell, "Image");
    EXPECT_EQ(image.getComponent<engine::Image>()->sprite().path().path, "ItemsImage/Gloves");
    EXPECT_TRUE(image.getComponent<engine::Image>()->sprite().hasPicture());
    // The colour is the ImageColor that the rig gave to "Gloves", so the cell takes both picture
    // and tint from the store entry.
    EXPECT_EQ(image.getComponent<engine::Image>()->color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(image.transform().localScale(), glm::vec3(0.8f));
    // The cell template also serves to show a price; here the item is only named, so those parts
    // are switched off.
    for (std::string_view hidden : {"Price", "Ad", "GemIcon", "CoinIcon"})
        EXPECT_FALSE(child(cell, hidden).activeSelf()) << hidden;
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_FALSE(rig.menus.game.isLoading);
    EXPECT_EQ(Trace::find("economy"), std::vector<std::string>{"0.000 economy requirement 2 blocked Gloves"});

    // Checking again replaces the cells; with nothing bought both show, in list order.
    wallet.playerBoughtItems.StoreItem.clear();
    check(2);
    rig.frames(1);
    ASSERT_EQ(cells().size(), 2u);
    EXPECT_EQ(cells()[0]->name(), "Lockpick");
    EXPECT_EQ(cells()[1]->name(), "Gloves");
    EXPECT_EQ(Trace::find("economy").back(), "0.000 economy requirement 2 blocked Lockpick,Gloves");
}

TEST_F(LevelRequirementsTest, BadRequirementDataNamesTheFieldAndIndexAndLosesNothing) {
    // A level past the end of a non-empty list has no requirements.
    rig.asset->LevelsStoreRequrmentItems.resize(3);
    check(7);
    EXPECT_TRUE(engine::Log::contains(
        "LevelRequirements: LevelsStoreRequrmentItems has no entry 7 (of 3); the level has no requirements"));
    EXPECT_TRUE(rig.menus.game.isLoading);

    // An ID the first tab does not list: a cell with the ID and no picture, still blocked.
    rig.menus.game.isLoading = false;
    rig.asset->LevelsStoreRequrmentItems[1].RequriedItems = {"Crowbar"};
    check(1);
    ASSERT_EQ(cells().size(), 1u);
    EXPECT_EQ(child(*cells()[0], "name").getComponent<engine::Text>()->text(), "Crowbar");
    EXPECT_TRUE(child(*cells()[0], "Image").getComponent<engine::Image>()->sprite().empty());
    EXPECT_TRUE(
        engine::Log::contains("LevelRequirements: required item \"Crowbar\" of LevelsStoreRequrmentItems 1 "
                              "is not in the first store tab; shown without a picture"));
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_FALSE(rig.menus.game.isLoading);

    // An empty list: no level has requirements.
    rig.asset->LevelsStoreRequrmentItems.clear();
    // Level index 2 is blocked in the rig's own data, so a load here shows that the empty list
    // lifted the requirement.
    check(2);
    EXPECT_TRUE(rig.menus.game.isLoading);
}

TEST_F(LevelRequirementsTest, BuyTheseItemsFromTheMenuSceneOpensTheStoreAndBackReturnsToTheCharacters) {
    check(2);
    buy.click();
    EXPECT_TRUE(rig.menus.shown(Menus::MainStore));
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(rig.menus.game.isLoading);
    // Back leads to the character screen even though the store was opened from this popup.
    rig.menus.ui.BackButtonClick();
    EXPECT_TRUE(rig.menus.shown(Menus::PlayerSelection));

    // One press runs the action once, however often the popup was opened.
    check(2);
    rig.menus.ui.LoadPopup(Popups::None);
    check(2);
    EXPECT_EQ(buy.listenerCount(), 1u);
}

TEST_F(LevelRequirementsTest, BuyTheseItemsFromALevelLoadsTheMenuSceneWithTheStore) {
    // TempMode is the only difference in setup from the test above, and it turns the button from
    // showing the store in place into a scene load.
    rig.menus.game.TempMode = Modes::Story;
    check(2);
    buy.click();
    EXPECT_TRUE(rig.menus.game.isLoading);
    EXPECT_FALSE(rig.menus.shown(Menus::MainStore));
}

TEST_F(LevelRequirementsTest, TheUiManagersButtonsRunTheCheckOnTheOpenPopup) {
    // The play button: the saved progress is an index there, kept within the levels.
    rig.menus.game.CurrentMode = Modes::Story;
    // The stored text is limited to the indices 0 to 9, so "10" becomes 9 and "-4" becomes 0. Of
    // the three resulting levels only index 2 has requirements in the rig.
    for (auto [stored, level] : {std::pair{"2", 2}, std::pair{"10", 9}, std::pair{"-4", 0}}) {
        engine::Prefs::setString("Level/Story", stored);
        rig.menus.ui.PlayerSelection_NextButton();
        EXPECT_EQ(Constant::CurrentSelectedLevel, level) << stored;
        EXPECT_EQ(
            Trace::find("economy").back().substr(6),
            fmt::format("economy requirement {} {}", level, level == 2 ? "blocked Lockpick,Gloves" : "ok"));
        // Levels 9 and 0 pass the check and begin loading, so the flag is reset after each case.
        rig.menus.game.isLoading = false;
    }
    // The next-level button of the level-complete popup.
    Constant::CurrentSelectedLevel = 2;
    // The check runs on CurrentSelectedLevel as it stands: the index is 2 before the call, and 2
    // is the level reported as blocked.
    rig.menus.ui.LoadNextLevel();
    EXPECT_EQ(Trace::find("economy").back(), "0.000 economy requirement 2 blocked Lockpick,Gloves");
    EXPECT_TRUE(popup.activeSelf());
}

} // namespace
