#include "game/economy/EconomySystem.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/economy/RegisterEconomy.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>

namespace {

// The shop database is reparsed each time the component is enabled; a bad text keeps what was there.
TEST(EconomySystem, ReadsTheShopDatabaseWhenEnabledAndKeepsItOnABadText) {
    registerEconomy();
    TempContent content;
    content.write("Shop.json", R"({"ShopItems":[{"Name":"Coins","Price":"0.99","Type":"Consumable"}],
                                           "version":"2"})");
    content.write("Scenes/S.json", R"({"scene": "S", "objects": [{"name": "Economy", "components": [
        {"type": "EconomySystem", "fields": {"ReadShopDatabase": "Shop.json"}}]}]})");
    engine::Content::Result r = engine::Content::loadScene("Scenes/S.json");
    ASSERT_TRUE(r.ok());
    EconomySystem* shop = EconomySystem::instance.get();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->ShopData.ShopItems.size(), 1u);
    EXPECT_EQ(shop->ShopData.ShopItems[0].Price, "0.99");
    EXPECT_EQ(shop->ShopData.version, "2");

    // Enabled again with a text that is no shop database: what was read stays.
    content.write("Bad.json", R"({"ShopItems": 3})");
    shop->setEnabled(false);
    ASSERT_TRUE(engine::Registry::find("EconomySystem")
                    ->field("ReadShopDatabase")
                    ->read(*shop, engine::Value("Bad.json"), nullptr));
    shop->setEnabled(true);
    EXPECT_EQ(shop->ShopData.version, "2");
    EXPECT_EQ(shop->ShopData.ShopItems.size(), 1u);
    EXPECT_TRUE(
        engine::Log::contains("EconomySystem: ReadShopDatabase \"Bad.json\" is not a shop database "
                              "(/ShopItems: expected an array, found an integer); ShopData unchanged"));

    // A second one removes itself; the first stays the instance.
    engine::World::get().createEntity("Other").addComponent<EconomySystem>();
    engine::World::get().step(1.0f / 60);
    EXPECT_EQ(EconomySystem::instance.get(), shop);
    EXPECT_EQ(engine::World::get().find("Other"), nullptr);
}

} // namespace
