/*
 * Drives whole store screens by tapping their entities, and checks what ends up in the wallet, the
 * saved selection, the raised use actions and the layout. The fixture fills the rig's economy
 * data, builds a main or a character screen while it is hidden, and enables it so that it builds
 * its tabs and cells. A tap can open a question box, yes() answers it, and payAd() delivers an ad
 * grant that may arrive much later. Both kinds of screen share one saved record under the key
 * PlayerSelection, so several tests check that one screen leaves the other's entries alone.
 */
#include "game/economy/StoreUIManager.h"

#include "engine/content/Content.h"
#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiOutline.h"
#include "game/economy/PurchasedItems.h"
#include "game/flow/RegisterFlow.h"
#include "tests/game/economy/EconomyRig.h"
#include "tests/support/TempContent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using engine::Entity;

// One store screen on the shipped cell templates, with the wallet of the economy rig. The main store's
// tabs: Tools (Lockpick 100 coins, Gloves 5 gems, Map 10 coins), Empty (no items), Gadgets (Jammer 5 coins
// and 50 gems, Goggles by ad, Badge owned from the start). The character store's: Characters (Male owned,
// Female 200 coins), Outfits (Hoodie owned, Jacket 50 coins, Vest 30 gems, Cap by ad).
class StoreTest : public testing::Test {
protected:
    EconomyRig rig;
    std::vector<std::string> raised; // UseItemAction, "<tab>:<ID>"

    StoreTest() {
        // The rig already supplies the Tools tab, so the main store's tabs are appended to it,
        // while the character store's list is replaced outright further down.
        auto& items = rig.asset->EconomyData.consumableItems;
        StoreTabs empty;
        empty.TabName = "Empty";
        StoreTabs gadgets;
        gadgets.TabName = "Gadgets";
        // Jammer has both prices so that the tests can tell which currency wins, and Goggles has a
        // coin price that its ad flag must override.
        gadgets.Items = {EconomyRig::item("Jammer", 5, 50), EconomyRig::item("Goggles", 1, 0),
                         EconomyRig::item("Badge", 0, 0)};
        gadgets.Items[1].AdUnlock = true;
        gadgets.Items[2].isBought = true;
        items.StoreItem.push_back(empty);
        items.StoreItem.push_back(gadgets);
        StoreTabs characters;
        characters.TabName = "Characters";
        characters.Items = {EconomyRig::item("Male", 0, 0), EconomyRig::item("Female", 200, 0)};
        characters.Items[0].isBought = true;
        StoreTabs outfits;
        outfits.TabName = "Outfits";
        outfits.Items = {EconomyRig::item("Hoodie", 0, 0), EconomyRig::item("Jacket", 50, 0),
                         EconomyRig::item("Vest", 0, 30), EconomyRig::item("Cap", 40, 0)};
        outfits.Items[0].isBought = true;
        outfits.Items[3].AdUnlock = true;
        items.PlayerSelectionItems = {characters, outfits};
    }

    EconomySystemManager& wallet = rig.wallet();

    // A screen, made hidden; show() enables it.
    StoreUIManager& screen(const std::string& name, bool mainStore) {
        Entity& e = EconomyRig::world().createEntity(name);
        // The screen must be hidden before the component is added: enabling it builds the tabs and
        // cells, which needs the prefabs, containers and buttons assigned below.
        e.setActive(false);
        auto& s = e.addComponent<StoreUIManager>();
        s.TabPrefab.path = "UI/StoreTab";
        s.StoreItemPrefab.path = "UI/StoreCell";
        s.PlayerItemPrefab.path = "UI/PlayerItemCell";
        s.Store = mainStore;
        s.PlayerStore = !mainStore;
        s.LeftTab = &EconomyRig::world().createEntity("Tabs", &e);
        s.RightTab = &EconomyRig::world().createEntity("Items", &e);
        s.OwnTab = &EconomyRig::world().createEntity("Owned", &e);
        s.BuyButton = &bar(e, "BuyButton", true);
        s.SelectButton = &bar(e, "SelectButton", false);
        s.AdButton = &bar(e, "AdButton", false);
        // Records uses in the order they are raised. Tests clear the list before a step when they
        // want to see that step alone.
        s.UseItemAction.listen<std::string, ItemCost>(
            [this](const std::string& tab, const ItemCost& item) { raised.push_back(tab + ":" + item.ID); });
        return s;
    }
    // Builds one action button. A priced one also gets the label and the two currency icons, under
    // the names that the tests look up as BuyButton/Price, BuyButton/GemIcon and
    // BuyButton/CoinIcon.
    engine::Button& bar(Entity& parent, const std::string& name, bool priced) {
        Entity& b = EconomyRig::world().createEntity(name, &parent);
        if (priced) {
            EconomyRig::world().createEntity("Price", &b).addComponent<engine::Text>();
            EconomyRig::world().createEntity("GemIcon", &b);
            EconomyRig::world().createEntity("CoinIcon", &b);
        }
        return b.addComponent<engine::Button>();
    }
    // Shows the screen and lets the frame end, so cells destroyed by the rebuild are gone.
    void show(StoreUIManager& s) {
        s.entity().setActive(true);
        rig.frames(1);
    }
    // Finds an entity by its path below the screen, for example "Items/Vest", or gives null. Look
    // it up again after a rebuild, because the cell found earlier may have been destroyed.
    static Entity* at(const StoreUIManager& s, const std::string& path) {
        engine::Transform* t = s.entity().transform().find(path);
        return t ? &t->entity() : nullptr;
    }
    // Lists the children in display order. Cells marked for destruction can still hang on the
    // container until the frame ends, so they are left out and an old grid is not mixed with the
    // new one.
    static std::vector<std::string> names(const engine::Ref<Entity>& container) {
        std::vector<std::string> out;
        for (engine::Transform* t : container->transform().children())
            if (!t->entity().isDestroying())
                out.push_back(t->entity().name());
        return out;
    }
    // Clicks through the Button component, then runs a frame so that a rebuild caused by the click
    // has settled. The ASSERT leaves this helper alone, not the calling test, so a missing path is
    // reported and the test carries on.
    void tap(const StoreUIManager& s, const std::string& path) {
        Entity* e = at(s, path);
        ASSERT_TRUE(e) << path;
        e->getComponent<engine::Button>()->click();
        rig.frames(1);
    }
    // Answers yes in the question box, then runs a frame for the same reason as tap(). A test
    // whose grant waits for an ad must still call payAd() afterwards.
    void yes() {
        rig.menus.box.ActionButtonYes();
        rig.frames(1);
    }
    static std::string text(const StoreUIManager& s, const std::string& path) {
        Entity* e = at(s, path);
        return e ? e->getComponent<engine::Text>()->text() : "<none>";
    }
    // Tests the entity's own active flag, not whether its parents are active. A missing entity
    // counts as not shown, so a false result alone does not prove that the entity exists.
    static bool shown(const StoreUIManager& s, const std::string& path) {
        Entity* e = at(s, path);
        return e && e->activeSelf();
    }
    // Reads the selection back from the preferences rather than from a screen, as "<tab>:<ID>" in
    // record order. A text that does not parse gives an empty list, so a comparison with expected
    // entries fails instead of crashing.
    static std::vector<std::string> saved() {
        std::vector<std::string> out;
        auto record = engine::fromJson<PurchasedItems>(engine::Prefs::getString("PlayerSelection"));
        if (record)
            for (const SaveItems& s : record->PurchasedSave)
                out.push_back(s.tabName + ":" + s.savedItems.ID);
        return out;
    }
    // Reduces items to their IDs, so purchases can be compared without listing prices and flags.
    static std::vector<std::string> ids(const std::vector<ItemCost>& items) {
        std::vector<std::string> out;
        for (const ItemCost& i : items)
            out.push_back(i.ID);
        return out;
    }
};

TEST_F(StoreTest, AFirstVisitSavesEachTabsFirstItemAndBuildsTabsAndGrid) {
    StoreUIManager& store = screen("Main", true);
    show(store);
    // The first item is saved whether or not it is owned: Lockpick still costs 100 coins here. The
    // tab without items gets no entry in the record.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Jammer"}));
    EXPECT_TRUE(engine::Log::contains("Number of tabs are : 3"));
    EXPECT_TRUE(engine::Log::contains("Lockpick item of Tools"));
    EXPECT_TRUE(engine::Log::contains("Jammer item of Gadgets"));
    EXPECT_EQ(engine::Trace::find("pref", "flush").size(), 2u);
    EXPECT_EQ(names(store.LeftTab), (std::vector<std::string>{"Tools", "Empty", "Gadgets"}));
    EXPECT_EQ(names(store.RightTab), (std::vector<std::string>{"Lockpick", "Gloves", "Map"}));
    EXPECT_EQ(store.currentStoreTabs, "Tools");
    // The array in memory has one slot for each tab, so the empty tab holds a blank slot at index
    // 1. The saved record skips it, and so the two do not share indices.
    EXPECT_EQ(store.SaveItemsArray.size(), 3u);
    EXPECT_EQ(store.SaveItemsArray[1].tabName, "");
    // A tab without items keeps its lock and cannot be opened.
    EXPECT_TRUE(shown(store, "Tabs/Empty/Lock"));
    EXPECT_FALSE(at(store, "Tabs/Empty")->getComponent<engine::Button>()->interactable());
    EXPECT_FALSE(shown(store, "Tabs/Tools/Lock"));
    Entity* picture = at(store, "Items/Gloves/Image");
    EXPECT_EQ(picture->transform().localScale(), glm::vec3(0.8f));
    EXPECT_EQ(picture->getComponent<engine::Image>()->color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(text(store, "Items/Gloves/name"), "Gloves");
    // Building the main store selects items without using them.
    EXPECT_TRUE(raised.empty());
}

struct Badge {
    const char* tab;
    const char* id;
    const char* price; // "" when the price label is not set
    bool ad, gemIcon, coinIcon;
};

// Every case runs on a fresh fixture, so opening a tab in one case cannot affect the next.
class StoreBadges : public StoreTest, public testing::WithParamInterface<Badge> {};

TEST_P(StoreBadges, MainStoreCellsShowHowTheItemSells) {
    const Badge& b = GetParam();
    StoreUIManager& store = screen("Main", true);
    show(store);
    // The grid holds the cells of the open tab, and the screen opens on Tools, so Gadgets cells
    // exist after this tap.
    if (std::string(b.tab) == "Gadgets")
        tap(store, "Tabs/Gadgets");
    const std::string cell = std::string("Items/") + b.id;
    // An empty price means the case makes no claim about the label, so it is not compared.
    if (*b.price) {
        EXPECT_EQ(text(store, cell + "/Price"), b.price) << b.id;
    }
    EXPECT_EQ(shown(store, cell + "/Ad"), b.ad) << b.id;
    EXPECT_EQ(shown(store, cell + "/GemIcon"), b.gemIcon) << b.id;
    EXPECT_EQ(shown(store, cell + "/CoinIcon"), b.coinIcon) << b.id;
}

// Jammer costs 5 coins and 50 gems, and its cell shows 50 with the gem icon. Goggles has a coin
// price of 1 but shows the ad mark and no currency icon. The owned Badge reads "Own" and keeps
// both icons on, so the icons alone do not tell how a cell sells.
INSTANTIATE_TEST_SUITE_P(Cases, StoreBadges,
                         testing::Values(Badge{"Tools", "Lockpick", "100", false, false, true},
                                         Badge{"Tools", "Gloves", "5", false, true, false},
                                         Badge{"Gadgets", "Jammer", "50", false, true, false}, // gems win
                                         Badge{"Gadgets", "Goggles", "", true, false, false},
                                         Badge{"Gadgets", "Badge", "Own", false, true, true}));

TEST_F(StoreTest, ACoinPurchaseMovesTheItemToTheOwnedRowForGood) {
    // The rig's wallet starts with 10 coins and 10 gems; Coin_Change adds its argument, and
    // without one it just returns the balance.
    wallet.Coin_Change(140); // 150
    StoreUIManager& store = screen("Main", true);
    show(store);
    tap(store, "Items/Lockpick");
    EXPECT_TRUE(at(store, "Items/Lockpick")->getComponent<engine::UiOutline>()->enabled());
    EXPECT_EQ(rig.message(), "Do you want to buy this item using Coin");
    yes();
    // 150 - 100 = 50. The item must be paid for, recorded in the wallet, moved out of the grid and
    // used, all from one yes.
    EXPECT_EQ(wallet.Coin_Change(), 50);
    EXPECT_EQ(ids(wallet.playerBoughtItems.StoreItem), std::vector<std::string>{"Lockpick"});
    EXPECT_EQ(names(store.RightTab), (std::vector<std::string>{"Gloves", "Map"}));
    EXPECT_EQ(names(store.OwnTab), std::vector<std::string>{"Lockpick"});
    EXPECT_EQ(text(store, "Owned/Lockpick/name"), "Lockpick");
    EXPECT_EQ(raised, std::vector<std::string>{"Tools:Lockpick"});
    ASSERT_EQ(engine::Trace::find("store", "buy").size(), 1u);
    EXPECT_TRUE(engine::Trace::find("store", "buy")[0].ends_with("store buy Lockpick coin 100"));

    // Shown again: still owned, still not offered.
    store.entity().setActive(false);
    show(store);
    EXPECT_EQ(names(store.RightTab), (std::vector<std::string>{"Gloves", "Map"}));
    EXPECT_EQ(names(store.OwnTab), std::vector<std::string>{"Lockpick"});
}

TEST_F(StoreTest, GemsWinOverCoinsAndAShortBalanceBuysNothing) {
    // Plenty of coins for the 5-coin price, but the 50-gem price is the one that counts and 10
    // gems fall short. There is no fallback to coins.
    wallet.Coin_Change(990); // 1000 coins, 10 gems
    StoreUIManager& store = screen("Main", true);
    show(store);
    tap(store, "Tabs/Gadgets");
    tap(store, "Items/Jammer");
    EXPECT_EQ(rig.message(), "You dont have enough Gems");
    // A refusal offers nothing to confirm, so the box shows Close in place of Yes.
    EXPECT_FALSE(rig.menus.box.Yes->activeSelf());
    EXPECT_TRUE(rig.menus.box.Close->activeSelf());
    EXPECT_EQ(wallet.Coin_Change(), 1000);
    EXPECT_TRUE(wallet.playerBoughtItems.StoreItem.empty());
}

TEST_F(StoreTest, TheBalanceIsTestedAgainAtYes) {
    wallet.Coin_Change(90); // 100
    StoreUIManager& store = screen("Main", true);
    show(store);
    tap(store, "Items/Lockpick");
    EXPECT_EQ(rig.message(), "Do you want to buy this item using Coin");
    // The first check passed with 100 coins against a price of 100. With 50 left, yes() must
    // refuse; otherwise the balance would drop to -50.
    wallet.Coin_Change(-50); // spent while the question is open
    yes();
    EXPECT_EQ(rig.message(), "You dont have enough Coins");
    EXPECT_EQ(wallet.Coin_Change(), 50);
    EXPECT_TRUE(wallet.playerBoughtItems.StoreItem.empty());
    EXPECT_TRUE(engine::Trace::find("store", "buy").empty());
    // The refused purchase must not select the item either; these are still the entries from the
    // first visit.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Jammer"}));
}

TEST_F(StoreTest, AnAdItemSellsByAdOnlyWhateverItsPrice) {
    StoreUIManager& store = screen("Main", true);
    show(store);
    tap(store, "Tabs/Gadgets");
    tap(store, "Items/Goggles");
    EXPECT_EQ(rig.message(), "Do you want to buy this item Watching Ad");
    yes();
    // Yes starts the ad request. The item is recorded when the ad pays, so closing the ad early
    // costs nothing and gives nothing.
    EXPECT_TRUE(wallet.playerBoughtItems.StoreItem.empty()); // nothing until the ad pays
    ASSERT_TRUE(rig.payAd());
    rig.frames(1);
    // Still the starting balance: the coin price of 1 is not charged for an ad item.
    EXPECT_EQ(wallet.Coin_Change(), 10);
    EXPECT_EQ(ids(wallet.playerBoughtItems.StoreItem), std::vector<std::string>{"Goggles"});
    EXPECT_EQ(names(store.OwnTab), std::vector<std::string>{"Goggles"});
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Goggles"}));
}

TEST_F(StoreTest, AnOwnedItemIsUsedWithOneTap) {
    StoreUIManager& store = screen("Main", true);
    show(store);
    tap(store, "Tabs/Gadgets");
    tap(store, "Items/Badge");
    // No question for something already owned: the tap saves it as the tab's selection and the
    // Select button takes the place of Buy.
    EXPECT_EQ(rig.message(), "");
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Badge"}));
    EXPECT_TRUE(store.SelectButton->entity().activeSelf());
    EXPECT_FALSE(store.BuyButton->entity().activeSelf());
    EXPECT_EQ(wallet.Coin_Change(), 10);
}

TEST_F(StoreTest, TheCharacterStorePreviewsThenTheTabSwitchRestoresEverySelection) {
    StoreUIManager& store = screen("Character", false);
    show(store);
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
    tap(store, "Tabs/Outfits");
    // The list has not been cleared since the screen was made, so these two are the only uses so
    // far. Switching tabs uses the saved item of both tabs, not just the one being opened.
    EXPECT_EQ(raised, (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
    raised.clear();
    tap(store, "Items/Vest");
    // In the character store a tap on an unowned item uses it as a preview without saving it, and
    // the purchase is left to the button.
    EXPECT_EQ(raised, std::vector<std::string>{"Outfits:Vest"});
    EXPECT_TRUE(store.BuyButton->entity().activeSelf());
    EXPECT_EQ(text(store, "BuyButton/Price"), "30");
    EXPECT_TRUE(shown(store, "BuyButton/GemIcon"));
    EXPECT_FALSE(shown(store, "BuyButton/CoinIcon"));
    EXPECT_EQ(rig.message(), ""); // a preview asks nothing
    raised.clear();
    tap(store, "Tabs/Characters");
    // Leaving the tab uses the saved items again, which replaces the previewed Vest with Hoodie.
    // The record never changed.
    EXPECT_EQ(raised, (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
}

TEST_F(StoreTest, TheBuyButtonSellsTheLastTappedItemAndTestsAgainAtYes) {
    wallet.Coin_Change(90); // 100 coins
    StoreUIManager& store = screen("Character", false);
    show(store);
    tap(store, "Tabs/Outfits");
    tap(store, "Items/Vest");   // 30 gems: too dear
    // The second tap replaces the first as the button's target. If Vest were kept, the button
    // would ask for 30 gems against a balance of 10.
    tap(store, "Items/Jacket"); // 50 coins
    EXPECT_EQ(text(store, "BuyButton/Price"), "50");
    tap(store, "BuyButton");
    EXPECT_EQ(rig.message(), "Do you want to buy this item using Coin");
    yes();
    // 100 - 50 = 50, and the bought Jacket becomes the saved selection of Outfits.
    EXPECT_EQ(wallet.Coin_Change(), 50);
    EXPECT_EQ(ids(wallet.playerBoughtItems.PlayerSelectionItems), std::vector<std::string>{"Jacket"});
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Jacket"}));
    // Bought in the character store: still in the grid, now owned.
    EXPECT_EQ(names(store.RightTab), (std::vector<std::string>{"Hoodie", "Jacket", "Vest", "Cap"}));
    raised.clear();
    tap(store, "Items/Jacket");
    // The item is now owned, so the same tap uses it directly and offers Select rather than Buy.
    EXPECT_EQ(raised, std::vector<std::string>{"Outfits:Jacket"});
    EXPECT_TRUE(store.SelectButton->entity().activeSelf());
}

TEST_F(StoreTest, AnAdGrantBuysTheItemChosenAtYesForItsOwnTab) {
    StoreUIManager& store = screen("Character", false);
    show(store);
    tap(store, "Tabs/Outfits");
    tap(store, "Items/Cap");
    EXPECT_TRUE(store.AdButton->entity().activeSelf());
    tap(store, "AdButton");
    EXPECT_EQ(rig.message(), "Do you want to buy this item Watching Ad");
    yes(); // no ad ready: the grant waits
    // Moves both the open tab and the last tapped item away from Cap while the grant is waiting.
    // The grant must hold its own item and tab, because reading the screen's current state when
    // the ad pays would give Female under Characters.
    tap(store, "Tabs/Characters");
    tap(store, "Items/Female");
    ASSERT_TRUE(rig.payAd());
    rig.frames(1);
    EXPECT_EQ(ids(wallet.playerBoughtItems.PlayerSelectionItems), std::vector<std::string>{"Cap"});
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Cap"}));
    EXPECT_EQ(raised.back(), "Outfits:Cap");
}

TEST_F(StoreTest, AnAdGrantAfterTheScreenIsGoneStillRecordsThePurchase) {
    StoreUIManager& store = screen("Character", false);
    show(store);
    tap(store, "Tabs/Outfits");
    tap(store, "Items/Cap");
    tap(store, "AdButton");
    yes();
    // The waiting grant outlives the screen, so it must reach the wallet without touching the
    // destroyed component.
    EconomyRig::world().destroy(store.entity());
    rig.frames(1);
    raised.clear();
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(ids(wallet.playerBoughtItems.PlayerSelectionItems), std::vector<std::string>{"Cap"});
    // The purchase must survive a fresh decode of the inventory, not just sit in the list in
    // memory.
    wallet.DecodeInventoryFromJson({});
    EXPECT_EQ(ids(wallet.playerBoughtItems.PlayerSelectionItems), std::vector<std::string>{"Cap"});
    EXPECT_TRUE(raised.empty());
    // Without a screen the item is bought but neither used nor selected, so Hoodie stays the
    // selection of Outfits.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
}

TEST_F(StoreTest, BothScreensKeepTheirEntriesInOneRecord) {
    StoreUIManager& main = screen("Main", true);
    show(main);
    main.entity().setActive(false);
    StoreUIManager& character = screen("Character", false);
    show(character);
    // The second screen appends its tabs to the entries it finds. Writing a record of its own tabs
    // alone would drop those of the main store.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Jammer", "Characters:Male",
                                                 "Outfits:Hoodie"}));
    tap(character, "Tabs/Outfits");
    tap(character, "Items/Hoodie");
    character.entity().setActive(false);
    show(main);
    tap(main, "Tabs/Gadgets");
    tap(main, "Items/Badge");
    // Using Badge changes the Gadgets entry in place and leaves the other three, and their order,
    // untouched.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Tools:Lockpick", "Gadgets:Badge", "Characters:Male",
                                                 "Outfits:Hoodie"}));
    // Index 2 in the array of the main store, yet second in the record, because the array has a
    // slot for the empty tab.
    EXPECT_EQ(main.SaveItemsArray[2].savedItems.ID, "Badge");
}

TEST_F(StoreTest, ARecordOfOneScreensShapeLoadsAndGainsTheOthersEntries) {
    // Written by index for the character store alone, as an earlier build did.
    engine::Prefs::setString("PlayerSelection",
                             R"({"PurchasedSave":[{"tabName":"Characters","savedItems":{"ID":"Female"}},)"
                             R"({"tabName":"Outfits","savedItems":{"ID":"Jacket"}}]})");
    StoreUIManager& main = screen("Main", true);
    show(main);
    // Entries are matched by tab name, not by position. Matching by index would hand Female to
    // Tools; instead the old entries stay first and the main store's are added behind them.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Female", "Outfits:Jacket", "Tools:Lockpick",
                                                 "Gadgets:Jammer"}));
    main.entity().setActive(false);
    StoreUIManager& character = screen("Character", false);
    show(character);
    ASSERT_EQ(character.SaveItemsArray.size(), 2u);
    // The main store's visit has not disturbed the older choices, which win over the first items
    // Male and Hoodie.
    EXPECT_EQ(character.SaveItemsArray[0].savedItems.ID, "Female");
    EXPECT_EQ(character.SaveItemsArray[1].savedItems.ID, "Jacket");
}

TEST_F(StoreTest, ASelectionThatDoesNotParseIsKeptUntilAnItemIsUsed) {
    engine::Prefs::setString("PlayerSelection", "{not json");
    StoreUIManager& store = screen("Character", false);
    show(store);
    std::vector<std::string> errors;
    // Keeps just the errors of the store screen, so the comparison proves that exactly one is
    // logged. The text in brackets is the JSON parser's own wording, so a change of parser can
    // break this expectation.
    for (const auto& line : engine::Log::lines())
        if (line.error && line.text.starts_with("StoreUIManager"))
            errors.push_back(line.text);
    EXPECT_EQ(errors,
              std::vector<std::string>{
                  "StoreUIManager: saved \"PlayerSelection\" is not a selection record (1:3: syntax "
                  "error while parsing object key - invalid literal; last read: '{no'; expected string "
                  "literal); the first items are used and the saved text is kept until an item is used"});
    EXPECT_EQ(engine::Prefs::getString("PlayerSelection"), "{not json");
    // The screen still works from defaults in memory, while the unreadable text stays in the
    // preferences, even across a tab switch.
    ASSERT_EQ(store.SaveItemsArray.size(), 2u);
    EXPECT_EQ(store.SaveItemsArray[1].savedItems.ID, "Hoodie");
    tap(store, "Tabs/Outfits");
    EXPECT_EQ(raised, (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
    EXPECT_EQ(engine::Prefs::getString("PlayerSelection"), "{not json");
    // Hoodie is owned, so this tap is a real use and the point where the old text is replaced by a
    // valid record.
    tap(store, "Items/Hoodie");
    EXPECT_EQ(saved(), (std::vector<std::string>{"Characters:Male", "Outfits:Hoodie"}));
}

TEST(StoreContent, ValidateRefusesOneTabNameInBothStores) {
    // Validation needs the record types and checks registered first.
    registerFlow();
    registerEconomy();
    TempContent content;
    // Doubled braces are literal ones for fmt; {0} and {1} take the ten level entries and ten
    // unlock entries. These raise no faults, so the repeated tab name is the single fault left.
    content.write("Economy/Economy.json",
                  fmt::format(R"({{"EconomyData": {{"earnableItems": {{"LevelComplete": [{0}]}},
  "consumableItems": {{"StoreItem": [{{"TabName": "Tools", "Items": [{{"ID": "Key"}}]}}],
                       "PlayerSelectionItems": [{{"TabName": "Hats"}}, {{"TabName": "Tools"}}]}}}},
  "ModeUnlockLevels": [{1}]}})",
                              fmt::join(std::vector<std::string>(10, "{}"), ","),
                              fmt::join(std::vector<std::string>(10, R"({"mode": "MainMenu"})"), ",")));
    const engine::ContentFaults faults = engine::Content::validateAll();
    // Stops the test here on a wrong count, before faults[0] is read. The fault points at the
    // second use of the name, index 1 of the character store's tabs.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].pointer, "/EconomyData/consumableItems/PlayerSelectionItems/1/TabName");
    EXPECT_EQ(faults[0].message,
              "tab name \"Tools\" is used by another store tab; both stores save selections by tab name");
}

} // namespace
