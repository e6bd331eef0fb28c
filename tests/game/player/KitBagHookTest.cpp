#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/playerPref.h"
#include "game/player/RegisterPlayer.h"
#include "platform/kit/KitInventory.h"
#include "tests/platform/kit/KitTestLevel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The game's bag hooks behind the kit's store action: an item with its own bag component goes into the
// saved bag, one without goes to the kit's inventory only, with one line.
class KitBagHook : public kit::test::KitLevel {
protected:
    KitBagHook() {
        registerPlayer();
        playerPref::BagData = Empty;
        playerPref::saveData();
    }

    // An inventory item `z` metres before the eyes, named as its icon; `ownBag` gives it a bag component.
    std::string item(const char* name, float z, bool ownBag) const {
        return fmt::format(
            R"({{"name": "{}", "position": [0, {}, {}], "components": [
                {{"type": "BoxCollider", "fields": {{"size": [0.5, 0.5, 0.1]}}}},
                {{"type": "InventoryItem", "fields": {{"itemType": "ITEM"}}}}{}]}})",
            name, eyeHeight(), z,
            ownBag
                ? R"(, {"type": "InGameInventorySystem", "fields": {"ReadBagJson": "Inventory/DefaultBag.json"}})"
                : "");
    }

    static constexpr const char* Empty = R"({"BagItems":[{"Name":""},{"Name":""},{"Name":""},{"Name":""}]})";
};

TEST_F(KitBagHook, AnItemWithoutABagGoesToTheKitOnlyAndOneWithABagIsSaved) {
    ASSERT_TRUE(load(item("Gloves", 1.5f, false) + "," + item("Flashlight", 2.2f, true)).ok());
    seconds(1.0f / 60.0f);
    const std::size_t errors = engine::Log::errorCount();

    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_TRUE(engine::Log::contains(
        "InGameInventorySystem: Gloves has no bag component; stored in the kit's inventory only"));
    EXPECT_EQ(engine::Prefs::getString("BagData"), Empty) << "the saved bag is untouched";
    ASSERT_EQ(kit::KitInventory::items().size(), 1u);
    EXPECT_EQ(kit::KitInventory::items()[0].name, "Gloves");
    EXPECT_FALSE(world().findByPath("Gloves")->activeSelf());

    // The flashlight behind is aimed at now: its own bag saves its name in the first free entry.
    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_EQ(engine::Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":"Flashlight"},{"Name":""},{"Name":""},{"Name":""}]})");
    EXPECT_EQ(kit::KitInventory::items().size(), 2u);
    EXPECT_EQ(engine::Log::errorCount(), errors);
}

} // namespace
