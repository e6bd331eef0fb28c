/*
 * Drives both stores through one scenario and checks what it leaves behind from several sides: the
 * order of the store's own rows, the preview character's material and final rotation, the refusal
 * message and the saved selections. The row helper strips the times, so these lists fix order and
 * count but not the moment of each step. The saved string is read last, from the in-memory store
 * that lives until TearDown.
 */
#include "engine/prefs/Prefs.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class StoreScenario : public ShippedScenario {
protected:
    // The choice has to be made in the constructor: the base keeps it in ads_, and SetUp, which
    // runs afterwards, passes it to the program through options(). The default would be None,
    // while this test buys an item by watching an ad.
    StoreScenario() : ShippedScenario(ads::AdOverride::Fill) {}
};

// The main store sells Chalk for coins, refuses the Camera Jammer for want of gems and sells Night Vision by
// ad; the character store previews the Jacket on the preview character, the joystick turns it, and a tab
// switch raises every saved selection again.
TEST_F(StoreScenario, CoinGemRefusedAndAdPurchasesThenPreviewAndTabSwitch) {
    run("store_rewards.json");
    const std::string main = "store grid UIManager/Canvas/Menus/MainStore ";
    const std::string character = "store grid UIManager/Canvas/Menus/PlayerSelection/CharacterStore ";
    // The number ending a grid row falls by one with each purchase: Tools goes from 4 to 3 after
    // Chalk, Gadgets from 2 to 1 after Night Vision. The refused Camera Jammer leaves no buy row,
    // and the previewed Jacket leaves neither a buy nor a use row. The three character selections
    // are restored twice, once on opening and once on the tab switch.
    EXPECT_EQ(traceRows("store", ""), (std::vector<std::string>{main + "Tools 4",
                                                                "store buy Chalk coin 15",
                                                                main + "Tools 3",
                                                                "store use Tools Chalk",
                                                                main + "Gadgets 2",
                                                                "store restore Tools Chalk",
                                                                "store restore Gadgets Camera Jammer",
                                                                "store buy Night Vision ad 0",
                                                                main + "Gadgets 1",
                                                                "store use Gadgets Night Vision",
                                                                character + "Characters 2",
                                                                character + "Outfits 4",
                                                                "store restore Characters Male",
                                                                "store restore Outfits Hoodie",
                                                                "store restore Anims Idle",
                                                                "store preview Outfits Jacket",
                                                                character + "Characters 2",
                                                                "store restore Characters Male",
                                                                "store restore Outfits Hoodie",
                                                                "store restore Anims Idle"}));
    // The action bar's preview reaches the preview character's looks, and the tab switch puts them back.
    EXPECT_EQ(traceRows("render", "material Outfit"),
              (std::vector<std::string>{"render material Outfit texture Textures/Camo",
                                        "render material Outfit texture Textures/Plain"}));
    // A second of the joystick held to the left turns the preview character.
    EXPECT_EQ(traceRows("report", "UIManager/Canvas/Menus/PlayerSelection/Preview"),
              std::vector<std::string>{
                  "report UIManager/Canvas/Menus/PlayerSelection/Preview position (0.00, -1.00, "
                  "4.00) rotation (0.00, -66.00, 0.00)"});
    // Comparing the whole list also fixes the count: the refusal is shown once, so neither the
    // coin nor the ad purchase raised it.
    EXPECT_EQ(traceRows("ui", "message Message Close You dont"),
              std::vector<std::string>{"ui message Message Close You dont have enough Gems"});
    // One key holds the tabs of both stores, with one item per tab. Night Vision has taken the
    // place of Camera Jammer under Gadgets, while Outfits still names Hoodie because the Jacket
    // was only previewed. The literals join into a single line and are compared as text, so a
    // change in field order, spacing or number format fails here even when the data is equal.
    EXPECT_EQ(
        engine::Prefs::getString("PlayerSelection"),
        R"({"PurchasedSave":[)"
        R"({"tabName":"Tools","savedItems":{"ID":"Chalk","OnceBuy":true,"Coin":15,"Gem":0,"AdUnlock":false,)"
        R"("isBought":false,"ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}},)"
        R"({"tabName":"Gadgets","savedItems":{"ID":"Night Vision","OnceBuy":true,"Coin":300,"Gem":0,)"
        R"("AdUnlock":true,"isBought":false,"ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}},)"
        R"({"tabName":"Characters","savedItems":{"ID":"Male","OnceBuy":true,"Coin":0,"Gem":0,"AdUnlock":false,)"
        R"("isBought":true,"ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}},)"
        R"({"tabName":"Outfits","savedItems":{"ID":"Hoodie","OnceBuy":true,"Coin":0,"Gem":0,"AdUnlock":false,)"
        R"("isBought":true,"ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}},)"
        R"({"tabName":"Anims","savedItems":{"ID":"Idle","OnceBuy":true,"Coin":0,"Gem":0,"AdUnlock":false,)"
        R"("isBought":true,"ItemImage":null,"ImageColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}}]})");
}

} // namespace
