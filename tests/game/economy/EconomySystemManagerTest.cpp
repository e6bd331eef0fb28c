/*
 * Exercises the wallet from startup through earning, spending, ad rewards, chapter purchases and
 * the stored record of bought items. A balance change is written to Prefs at once, while the label
 * catches up over later frames, so the tests check the two separately. Offers go through the
 * message box, and an ad pays when the test runs its grant. The bought record lives in the
 * InventoryData text beside members that belong to another record. Startup reads Prefs and the
 * asset, so a test that needs special starting values sets them before calling rig.wallet().
 */
#include "game/economy/EconomySystemManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/ChapterButtons.h"
#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/playerPref.h"
#include "game/ui/LevelSelection.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

using engine::Prefs;
using engine::Trace;

// The fixture builds the rig but no wallet, which leaves each test free to prepare stored values
// and asset defaults first.
class EconomySystemManagerTest : public testing::Test {
protected:
    EconomyRig rig;

    std::vector<std::string> counts() { return Trace::find("ui", "count"); }
};

TEST_F(EconomySystemManagerTest, AFreshInstallShowsTheAssetDefaultsAndStoresAnEmptyBoughtRecordFirst) {
    rig.asset->CoinDefaultValue = 12;
    rig.asset->GemDefaultValue = 7;
    EconomySystemManager& m = rig.wallet();
    EXPECT_EQ(EconomySystemManager::instance.get(), &m);
    EXPECT_EQ(m.Coin_Change(), 12);
    EXPECT_EQ(m.Gem_Change(), 7);
    EXPECT_EQ(rig.coins.text(), "12");
    EXPECT_EQ(rig.gems.text(), "7");
    // The fallback of -1 tells a stored 12 from a key that was never written: startup saves the
    // default and does not merely show it.
    EXPECT_EQ(Prefs::getInt("CoinPlayerPref", -1), 12);
    EXPECT_EQ(Prefs::getString("InventoryData"), R"({"StoreItem":[],"PlayerSelectionItems":[]})");
    EXPECT_TRUE(m.playerBoughtItems.StoreItem.empty());
    EXPECT_EQ(counts(), (std::vector<std::string>{"0.000 ui count Managers/TopBar/Coins done 12",
                                                  "0.000 ui count Managers/TopBar/Gems done 7"}));

    // A second wallet removes itself and leaves the balances alone.
    rig.wallet("Copy");
    // A frame is stepped before the check so that the removal of the second wallet has taken
    // effect.
    rig.frames(1);
    EXPECT_EQ(EconomySystemManager::instance.get(), &m);
    EXPECT_EQ(EconomySystemManager::instance->Coin_Change(), 12);
}

TEST_F(EconomySystemManagerTest, AssigningAddsWritesAtOnceAndCountsTheLabelUpOrDown) {
    EconomySystemManager& m = rig.wallet();
    Trace::clear();
    // The argument is an amount to add, not a new balance: 10 + 150 = 160. The call without an
    // argument reads the balance.
    m.Coin_Change(150);
    EXPECT_EQ(Prefs::getInt("CoinPlayerPref"), 160);
    EXPECT_EQ(m.Coin_Change(), 160);
    EXPECT_EQ(rig.coins.text(), "10");
    // 10 x4 each step: 40, then 160 reaches the end.
    rig.frames(1);
    EXPECT_EQ(rig.coins.text(), "40");
    rig.frames(1);
    EXPECT_EQ(rig.coins.text(), "160");
    EXPECT_EQ(counts(), (std::vector<std::string>{"0.000 ui count Managers/TopBar/Coins 10 160",
                                                  "0.033 ui count Managers/TopBar/Coins done 160"}));

    // Falling: ceil(200 / 50) = 4 each 0.02 s (two frames), so 50 steps.
    Trace::clear();
    m.Coin_Change(-200);
    EXPECT_EQ(m.Coin_Change(), -40);
    // A frame lasts about 0.0167 s, so one is too short for the 0.02 s step and the second
    // completes it.
    rig.frames(1);
    EXPECT_EQ(rig.coins.text(), "160");
    rig.frames(1);
    EXPECT_EQ(rig.coins.text(), "156");
    // With the two frames above this makes 98, or 49 steps: 160 - 49 * 4 = -36. The last step
    // needs two more frames.
    rig.frames(96);
    EXPECT_EQ(rig.coins.text(), "-36");
    // Only the row that opened the count is there; the "done" row must wait for the final value.
    EXPECT_EQ(counts().size(), 1u);
    rig.frames(2);
    EXPECT_EQ(rig.coins.text(), "-40");
    // The clock stood at 0.033 s when the fall began, and 100 frames add 1.667 s, which gives
    // 1.700.
    EXPECT_EQ(counts().back(), "1.700 ui count Managers/TopBar/Coins done -40");

    // Nothing to count: the label shows the balance at once; nothing else changes.
    Trace::clear();
    m.Gem_Change(0);
    EXPECT_EQ(m.Gem_Change(), 10);
    EXPECT_EQ(counts(), std::vector<std::string>{"1.700 ui count Managers/TopBar/Gems done 10"});
}

TEST_F(EconomySystemManagerTest, ARisingCountFromZeroOrBelowStartsAtOne) {
    Prefs::setInt("CoinPlayerPref", -5);
    EconomySystemManager& m = rig.wallet();
    // The balance goes from -5 to 20. Multiplying by four from zero or below would never climb, so
    // the count starts at 1: 4, 16, then 64 held to 20. The fourth frame shows that it stays
    // there.
    m.Coin_Change(25);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        rig.frames(1);
        shown.push_back(rig.coins.text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "16", "20", "20"}));
}

TEST_F(EconomySystemManagerTest, ANewCountOnALabelReplacesTheRunningOneFromTheShownValue) {
    EconomySystemManager& m = rig.wallet();
    m.Coin_Change(990); // 10 -> 1000: 40, 160, 640, 1000
    rig.frames(2);
    ASSERT_EQ(rig.coins.text(), "160");
    m.Coin_Change(-900); // 1000 -> 100, from the 160 shown: ceil(60 / 50) = 2 a step
    // Thirty steps of two frames take 60 frames, so the count ends at 0.033 + 1.000 = 1.033 s; the
    // other two frames are slack. The replaced count leaves no "done 1000" row.
    rig.frames(62);
    EXPECT_EQ(rig.coins.text(), "100");
    EXPECT_EQ(m.Coin_Change(), 100);
    EXPECT_EQ(counts(), (std::vector<std::string>{"0.000 ui count Managers/TopBar/Coins done 10",
                                                  "0.000 ui count Managers/TopBar/Gems done 10",
                                                  "0.000 ui count Managers/TopBar/Coins 10 1000",
                                                  "0.033 ui count Managers/TopBar/Coins 160 100",
                                                  "1.033 ui count Managers/TopBar/Coins done 100"}));
    // The gem label counts on its own beside it.
    m.Gem_Change(30);
    m.Coin_Change(1);
    // Both counts rise and end on their first step, since 10 * 4 reaches 40 and 100 * 4 passes
    // 101. Neither replaces the other, because each label has its own count.
    rig.frames(5);
    EXPECT_EQ(rig.gems.text(), "40");
    EXPECT_EQ(rig.coins.text(), "101");
}

TEST_F(EconomySystemManagerTest, LossSpendsBothOrNothing) {
    EconomySystemManager& m = rig.wallet(); // 10 coins, 10 gems
    struct Case {
        int coin, gem;
        bool spent;
        int coinsAfter, gemsAfter;
    };
    // The cases run on one wallet, so their order matters. The first has enough coins but is one
    // gem short and must leave the coins alone. 4 and 6 leave 6 and 4, which the next case spends
    // exactly to zero, and a free item still succeeds on an empty wallet.
    for (const Case& c : {Case{5, 11, false, 10, 10}, Case{11, 0, false, 10, 10}, Case{4, 6, true, 6, 4},
                          Case{6, 4, true, 0, 0}, Case{0, 0, true, 0, 0}}) {
        EXPECT_EQ(m.Loss(EconomyRig::item("x", c.coin, c.gem)), c.spent) << c.coin << " " << c.gem;
        EXPECT_EQ(m.Coin_Change(), c.coinsAfter);
        EXPECT_EQ(m.Gem_Change(), c.gemsAfter);
    }
    // LevelUnlockReturn charges the asset's UnlockLevel price. It fails with 0 coins and succeeds
    // with exactly 5, leaving 0.
    rig.asset->EconomyData.consumableItems.UnlockLevel.Coin = 5;
    EXPECT_FALSE(m.LevelUnlockReturn());
    m.Coin_Change(5);
    EXPECT_TRUE(m.LevelUnlockReturn());
    EXPECT_EQ(m.Coin_Change(), 0);
}

TEST_F(EconomySystemManagerTest, EarnCoinPaysThroughTheCarrierAndSaysSo) {
    // EarnCoin puts its amount into the Coin field of DoubleReward and pays that whole entry, so
    // gems set there are paid too: 10 + 3 = 13.
    rig.asset->EconomyData.earnableItems.DoubleReward.Gem = 3;
    EconomySystemManager& m = rig.wallet();
    m.EarnCoin(25);
    EXPECT_EQ(m.Coin_Change(), 35);
    EXPECT_EQ(m.Gem_Change(), 13);
    EXPECT_EQ(rig.asset->EconomyData.earnableItems.DoubleReward.Coin, 25);
    EXPECT_EQ(rig.message(), "You have earned 25 Coins");
    EXPECT_EQ(Trace::find("ui", "message").back(), "0.000 ui message Message Close You have earned 25 Coins");
    // The carrier's coins are overwritten and not added up: 5 coins arrive, not 30, while its 3
    // gems are paid a second time.
    m.SpinReward(5);
    EXPECT_EQ(m.Coin_Change(), 40);
    EXPECT_EQ(m.Gem_Change(), 16);
}

TEST_F(EconomySystemManagerTest, LevelRewardsByIndexAndTheDoubledRewardOfTheLevelJustPlayed) {
    EconomySystemManager& m = rig.wallet();
    // The index counts from 0, so 2 is the third level's reward of 30: 10 + 30 = 40.
    m.LevelCompleteReward(2);
    EXPECT_EQ(m.Coin_Change(), 40);
    // These are the nearest indices outside 0 to 9. Each is logged and leaves the balance
    // unchanged.
    for (int bad : {-1, 10}) {
        m.LevelCompleteReward(bad);
        EXPECT_TRUE(engine::Log::contains(fmt::format(
            "EconomySystemManager: Economy LevelComplete has no entry {} (of 10); nothing earned", bad)));
    }
    EXPECT_EQ(m.Coin_Change(), 40);

    // Level 4 was just played: CurrentSelectedLevel is already the next index.
    int completed = 0;
    Constant::CurrentSelectedLevel = 4;
    // The 999 has no effect on the payment. Index 4 minus one selects entry 3, worth 40, so 40
    // becomes 80, and the callback runs once when the ad pays.
    m.Earn2XCoin(999, [&] { ++completed; });
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(m.Coin_Change(), 80);
    EXPECT_EQ(completed, 1);
    // A grant is used up when it runs, so the same ad cannot pay twice.
    EXPECT_FALSE(rig.payAd());
    // After the tenth level the index has wrapped to 0: the tenth level's reward.
    Constant::CurrentSelectedLevel = 0;
    // Entry 9 pays 100, taking 80 to 180. An empty callback is accepted.
    m.Earn2XCoin(0, {});
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(m.Coin_Change(), 180);
}

TEST_F(EconomySystemManagerTest, AdOffersAskFirstAndPayFromTheAssetOnlyWhenTheAdPays) {
    EconomySystemManager& m = rig.wallet();
    m.WatchAndEarnGem();
    EXPECT_EQ(rig.message(), "Do You want To Watch Ad to Earn 10 Gems ?");
    EXPECT_EQ(Trace::find("sound", "oneshot Managers Popup").size(), 1u);
    // Nothing can be paid yet: the ad is requested by the Yes button, not by opening the question.
    EXPECT_FALSE(rig.payAd());
    rig.menus.box.ActionButtonYes();
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(m.Gem_Change(), 20);

    m.WatchAndEarn();
    // Closing the box drops the offer, so of the two WatchAndEarn calls only the second pays: 10 +
    // 50 = 60.
    rig.menus.box.ActionButtonOK_Close();
    EXPECT_FALSE(rig.payAd());
    m.WatchAndEarn();
    rig.menus.box.ActionButtonYes();
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(m.Coin_Change(), 60);

    // The extra life goes to whoever fills the hook; unset, the ad grants nothing.
    m.EarnLife();
    EXPECT_EQ(rig.message(), "Do You want To Earn an extra life by watching Ad ? ");
    rig.menus.box.ActionButtonYes();
    EXPECT_TRUE(rig.payAd());
    int lives = 0;
    EconomySystemManager::lifeEarned = [&] { ++lives; };
    m.EarnLife();
    rig.menus.box.ActionButtonYes();
    EXPECT_TRUE(rig.payAd());
    // The hook is static and outlives the test, while its lambda refers to the local lives. It
    // must be cleared before that variable goes out of scope.
    EconomySystemManager::lifeEarned = nullptr;
    EXPECT_EQ(lives, 1);
}

TEST_F(EconomySystemManagerTest, UnlockLevelWithAdUnlocksTheNextLevelOfTheModeCappedAtTen) {
    EconomySystemManager& m = rig.wallet();
    rig.menus.game.CurrentMode = Modes::Story;
    // Each pair is the stored progress before and after the ad; 9 to 10 is the last real step, and
    // 10 stays 10.
    for (auto [before, after] : {std::pair{3, 4}, std::pair{9, 10}, std::pair{10, 10}}) {
        LevelProgress::write(Modes::Story, before);
        m.UnlockLevelWithAd();
        EXPECT_EQ(rig.message(), "Do You want To Unlock Level By watching Ad ? ");
        rig.menus.box.ActionButtonYes();
        ASSERT_TRUE(rig.payAd());
        EXPECT_EQ(Prefs::getString("Level/Story"), std::to_string(after));
        EXPECT_TRUE(engine::Log::contains(fmt::format("Level/Story - {}", after)));
    }
    // Three rounds must give at least six flushes, two for each round.
    EXPECT_EQ(Trace::find("pref", "flush").size() >= 6, true);
}

TEST_F(EconomySystemManagerTest, AChapterIsBoughtOnceAndStaysBoughtAfterARestart) {
    EconomySystemManager& m = rig.wallet(); // 10 gems
    engine::Entity& menu = rig.world().createEntity("Chapters");
    engine::Entity& button = rig.world().createEntity("Chapter2", &menu);
    // With 10 gems against a price of 50 the player is told so at once and no question is asked.
    m.UnlocChapter(&button);
    EXPECT_EQ(rig.message(), "You dont have enough gems");
    EXPECT_TRUE(button.activeSelf());

    m.Gem_Change(60);
    // The question alone costs nothing: the balance stays at 70 until Yes takes 50 and leaves 20.
    m.UnlocChapter(&button);
    EXPECT_EQ(rig.message(), "Do you want to Unlock Chapter 2 on 50 Gems");
    EXPECT_EQ(m.Gem_Change(), 70);
    rig.menus.box.ActionButtonYes();
    EXPECT_EQ(m.Gem_Change(), 20);
    EXPECT_FALSE(button.activeSelf());
    // The purchase is stored under the button object's name, so renaming that object would lose
    // the unlock.
    EXPECT_EQ(Prefs::getInt("UnlocChapter/Chapter2"), 1);

    // Asked again (a second press before the screen was rebuilt): hidden, not charged.
    button.setActive(true);
    // This brings the gems back to 70, enough for a second purchase, so the unchanged balance
    // proves that the stored unlock is checked and not that the money ran out.
    m.Gem_Change(50);
    Trace::clear();
    m.UnlocChapter(&button);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(m.Gem_Change(), 70);
    EXPECT_TRUE(Trace::find("ui", "message").empty());

    // The next run: the menu hides the bought chapter when it is enabled.
    button.setActive(true);
    // The menu is switched off while Buttons is filled, because the component hides bought
    // chapters at the moment it is enabled.
    menu.setActive(false);
    auto& chapters = menu.addComponent<ChapterButtons>();
    chapters.Buttons = {engine::Ref<engine::Entity>(button)};
    menu.setActive(true);
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(EconomySystemManagerTest, AStoredBalanceOfAnotherTypeShowsTheDefaultAndIsKept) {
    Prefs::setString("CoinPlayerPref", "lots");
    EconomySystemManager& m = rig.wallet();
    EXPECT_EQ(m.Coin_Change(), 10);
    EXPECT_EQ(rig.coins.text(), "10");
    EXPECT_EQ(Prefs::getString("CoinPlayerPref"), "lots");
    EXPECT_TRUE(engine::Log::contains("EconomySystemManager: saved \"CoinPlayerPref\" is not an int; showing "
                                      "the default, the saved value is kept"));
    // A real change writes the new balance.
    m.Coin_Change(5);
    // The addition starts from the default of 10 that was shown, and the int 15 then replaces the
    // stored text.
    EXPECT_EQ(Prefs::getInt("CoinPlayerPref"), 15);
}

TEST_F(EconomySystemManagerTest, TheBoughtRecordSharesItsSlotAndSurvivesABrokenText) {
    // The inventory's record in the same text: both read, and a write keeps the other's members.
    playerPref::InventoryData = R"({"InventoryItems":[{"Name":"Key"}],"StoreItem":[{"ID":"Lockpick"}]})";
    // The text must be saved before the wallet is created, since startup is when it is read.
    playerPref::saveData();
    EconomySystemManager& m = rig.wallet();
    ASSERT_EQ(m.playerBoughtItems.StoreItem.size(), 1u);
    EXPECT_EQ(m.playerBoughtItems.StoreItem[0].ID, "Lockpick");
    // The stored entry holds nothing but an ID, yet it reads back as bought once.
    EXPECT_TRUE(m.playerBoughtItems.StoreItem[0].OnceBuy);
    m.playerBoughtItems.PlayerSelectionItems.push_back(EconomyRig::item("Female", 200, 0));
    m.EncodeInventoryToJson();
    const std::string written = Prefs::getString("InventoryData");
    // Own members replaced in place, the absent one appended, the other record's member where it was.
    EXPECT_EQ(written.substr(0, 48), R"({"InventoryItems":[{"Name":"Key"}],"StoreItem":[)");
    EXPECT_NE(written.find(R"(}],"PlayerSelectionItems":[{"ID":"Female")"), std::string::npos);
    EXPECT_NE(written.find(R"("ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}})"),
              std::string::npos);
    // Reading the written text back must return the added item, which shows that the writer's
    // output is valid input. The empty callback is allowed.
    m.DecodeInventoryFromJson({});
    EXPECT_EQ(m.playerBoughtItems.PlayerSelectionItems.size(), 1u);

    // A text that is no record: a fresh live record, the text kept until a purchase writes it.
    for (const char* broken : {"{\"StoreItem\":5}", "not json", "[1,2]"}) {
        engine::Log::clear();
        Prefs::setString("InventoryData", broken);
        bool done = false;
        m.DecodeInventoryFromJson([&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_TRUE(m.playerBoughtItems.StoreItem.empty()) << broken;
        EXPECT_EQ(Prefs::getString("InventoryData"), broken);
        EXPECT_EQ(engine::Log::errorCount(), 1u) << broken;
    }
    // The writer keeps the text it could not read once, under a new key, before replacing it.
    EXPECT_FALSE(Prefs::hasKey("InventoryData.corrupt"));
    m.playerBoughtItems.StoreItem.push_back(EconomyRig::item("Map", 10, 0));
    m.EncodeInventoryToJson();
    EXPECT_EQ(Prefs::getString("InventoryData").substr(0, 20), R"({"StoreItem":[{"ID":)");
    // "[1,2]" was the last text of the loop and so the one in the slot when the write came.
    EXPECT_EQ(Prefs::getString("InventoryData.corrupt"), "[1,2]");
    // A second unreadable text is replaced without a copy, because the key already holds one: the
    // first rescued text wins.
    Prefs::setString("InventoryData", "{\"StoreItem\":5}");
    m.EncodeInventoryToJson();
    EXPECT_EQ(Prefs::getString("InventoryData.corrupt"), "[1,2]");
}

TEST_F(EconomySystemManagerTest, AFirstStartAddsItsMembersBesideTheInventorysOwn) {
    // The inventory's members alone are "empty" for this record: its own are appended, theirs kept.
    playerPref::InventoryData = R"({"Inventory":[{"Name":"Key"}]})";
    playerPref::saveData();
    EconomySystemManager& m = rig.wallet();
    EXPECT_TRUE(m.playerBoughtItems.StoreItem.empty());
    EXPECT_EQ(Prefs::getString("InventoryData"),
              R"({"Inventory":[{"Name":"Key"}],"StoreItem":[],"PlayerSelectionItems":[]})");
    // Lacking this record's members is a normal first start, so no log line may mention the slot.
    for (const auto& line : engine::Log::lines())
        EXPECT_EQ(line.text.find("InventoryData"), std::string::npos) << line.text;
}

TEST_F(EconomySystemManagerTest, EveryReadReflectsTheStoredTextNotTheLiveRecord) {
    Prefs::setString("InventoryData", R"({"StoreItem":[{"ID":"Lockpick"}],"PlayerSelectionItems":[]})");
    EconomySystemManager& m = rig.wallet();
    ASSERT_EQ(m.playerBoughtItems.StoreItem.size(), 1u);
    // Changed in memory only: the next read gives the stored record back.
    m.playerBoughtItems.StoreItem.push_back(EconomyRig::item("Map", 10, 0));
    // Decoding replaces the live list and does not merge into it, so "Map", which was never
    // encoded, disappears. Code that changes the record must encode it before the next read.
    m.DecodeInventoryFromJson({});
    ASSERT_EQ(m.playerBoughtItems.StoreItem.size(), 1u);
    EXPECT_EQ(m.playerBoughtItems.StoreItem[0].ID, "Lockpick");
    // Another writer of the slot (the inventory) changed the text: read again.
    Prefs::setString("InventoryData",
                     R"({"StoreItem":[{"ID":"Gloves"},{"ID":"Map"}],"PlayerSelectionItems":[]})");
    m.DecodeInventoryFromJson({});
    ASSERT_EQ(m.playerBoughtItems.StoreItem.size(), 2u);
    EXPECT_EQ(m.playerBoughtItems.StoreItem[0].ID, "Gloves");
    Prefs::setString("InventoryData", "not json");
    m.DecodeInventoryFromJson({});
    EXPECT_TRUE(m.playerBoughtItems.StoreItem.empty());
}

} // namespace
