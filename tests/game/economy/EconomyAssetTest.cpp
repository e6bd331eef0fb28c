/*
 * Covers the economy asset at three depths: the shipped file loaded from content, the rule check
 * run directly on an asset built in memory, and full content validation of a file written to a
 * temporary directory. Faults come back as pairs of a JSON pointer and a message, and the tests
 * compare both, so a change of wording or of field path shows up here. The level count used
 * throughout is 10.
 */
#include "engine/content/Content.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Json.h"
#include "engine/core/Registry.h"
#include "game/economy/RegisterEconomy.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/flow/Modes.h"
#include "game/flow/RegisterFlow.h"
#include "tests/support/TempContent.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

namespace {

using Faults = std::vector<std::pair<std::string, std::string>>;

// Collects what the static check reports through its callback, in report order, so a test can
// compare the whole list at once. An empty result means that the asset passed.
Faults check(const StoreItemsScriptableObject& asset) {
    Faults faults;
    StoreItemsScriptableObject::check(asset, 10, [&](std::string pointer, std::string message) {
        faults.emplace_back(std::move(pointer), std::move(message));
    });
    return faults;
}

TEST(EconomyAsset, TheShippedAssetHasAnEntryForEveryLevelAndBlocksLevelIndexTwo) {
    registerFlow();
    engine::ContentFaults faults;
    auto asset = engine::DataAssets::load<StoreItemsScriptableObject>("Economy/Economy", faults);
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(check(*asset).empty());
    EXPECT_EQ(asset->EconomyData.earnableItems.LevelComplete.size(), 10u);
    ASSERT_EQ(asset->ModeUnlockLevels.size(), 10u);
    EXPECT_EQ(asset->ModeUnlockLevels[1].mode, Modes::Quiz);
    ASSERT_EQ(asset->LevelsStoreRequrmentItems.size(), 10u);
    const auto& needed = asset->LevelsStoreRequrmentItems[2].RequriedItems;
    ASSERT_FALSE(needed.empty());
    // The first item required by level index 2 must be listed exactly once in the first store tab
    // and must start unbought; otherwise the level would not be blocked on a new game.
    int listed = 0;
    for (const ItemCost& item : asset->EconomyData.consumableItems.StoreItem[0].Items)
        if (item.ID == needed[0]) {
            ++listed;
            EXPECT_FALSE(item.isBought);
        }
    EXPECT_EQ(listed, 1);
}

TEST(EconomyAsset, TheCheckNamesEachMissingEntryAndUnlistedRequirement) {
    StoreItemsScriptableObject asset;
    // An empty LevelsStoreRequrmentItems is accepted, so a blank asset gives two faults and not
    // three.
    EXPECT_EQ(
        check(asset),
        (Faults{
            {"/EconomyData/earnableItems/LevelComplete",
             "0 entries; every one of the 10 levels needs its reward (entry 0 is missing)"},
            {"/ModeUnlockLevels",
             "0 entries; every one of the 10 levels needs one (MainMenu: no unlock; entry 0 is missing)"}}));
    asset.EconomyData.earnableItems.LevelComplete.resize(10);
    asset.ModeUnlockLevels.resize(10);
    // Four entries cover indices 0 to 3, so the first gap reported is entry 4. "Rope" is listed,
    // but in the second tab, which does not count; "Key" is in the first tab and passes, so the
    // pointer ends in index 1.
    asset.LevelsStoreRequrmentItems.resize(4);
    asset.LevelsStoreRequrmentItems[3].RequriedItems = {"Key", "Rope"};
    asset.EconomyData.consumableItems.StoreItem.resize(2);
    asset.EconomyData.consumableItems.StoreItem[0].Items.resize(1);
    asset.EconomyData.consumableItems.StoreItem[0].Items[0].ID = "Key";
    asset.EconomyData.consumableItems.StoreItem[1].Items.resize(1);
    asset.EconomyData.consumableItems.StoreItem[1].Items[0].ID = "Rope";
    EXPECT_EQ(check(asset), (Faults{{"/LevelsStoreRequrmentItems",
                                     "4 entries; a non-empty list needs one for every one of the 10 "
                                     "levels (entry 4 is missing)"},
                                    {"/LevelsStoreRequrmentItems/3/RequriedItems/1",
                                     "required item \"Rope\" is not in the main store's first tab "
                                     "(/EconomyData/consumableItems/StoreItem/0/Items)"}}));
}

TEST(EconomyAsset, ValidateNamesAnIconThatIsNoPicture) {
    registerFlow();
    registerEconomy();
    TempContent content;
    // Doubled braces are literal ones for fmt, while {0} and {1} take ten joined entries each.
    // With ten rewards and ten mode unlocks the length rules hold, leaving the icon as the single
    // fault. "Key" names no image and is not reported.
    content.write("Economy/Economy.json",
                  fmt::format(R"({{"EconomyData": {{"earnableItems": {{"LevelComplete": [{0}]}},
  "consumableItems": {{"StoreItem": [{{"TabName": "Tools", "Items": [{{"ID": "Key"}}, {{"ID": "Map", "ItemImage": "ItemsImage/Map"}}]}}]}}}},
  "ModeUnlockLevels": [{1}]}})",
                              fmt::join(std::vector<std::string>(10, "{}"), ","),
                              fmt::join(std::vector<std::string>(10, R"({"mode": "MainMenu"})"), ",")));
    const engine::ContentFaults faults = engine::Content::validateAll();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].pointer, "/EconomyData/consumableItems/StoreItem/0/Items/1/ItemImage");
    EXPECT_EQ(faults[0].message, "no picture file " + (content.dir() / "ItemsImage/Map.png").string());
}

} // namespace
