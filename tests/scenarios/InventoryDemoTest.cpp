#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The lines of the trace with one of these words after the time stamp, in order.
std::vector<std::string> linesOf(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    for (const std::string& line : engine::Trace::lines())
        for (const std::string& row : rows)
            if (line.find(" " + row) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    return lines;
}

// In the shipped game: the menu's inventory screen moves items within the inventory and into the bag, a
// full slot and empty space refuse a drop; then in Story level 1 the kit stores the flashlight into the
// bag, its icon is tapped out, and hunger runs down to the warning, a juice, the warning again and the
// declined revive.
class InventoryDemo : public ShippedScenario {};

TEST_F(InventoryDemo, MovesStoresAndHungerAsTheyHappen) {
    ASSERT_NO_FATAL_FAILURE(run("inventory_demo.json"));

    const std::vector<std::string> expected = {
        "9.200 pref set InventoryData string {\"StoreItem\":[],\"PlayerSelectionItems\":[],\"Inventory\":"
        "[{\"Name\":\"\"},{\"Name\":\"Lockpick\"},{\"Name\":\"\"},{\"Name\":\"\"},{\"Name\":\"\"},"
        "{\"Name\":\"Flashlight\"}]}",
        "9.200 ui drop Flashlight Inventory 5",
        "9.700 pref set BagData string "
        "{\"BagItems\":[{\"Name\":\"\"},{\"Name\":\"\"},{\"Name\":\"Lockpick\"},"
        "{\"Name\":\"\"}]}",
        "9.700 ui drop Lockpick Bag 2",
        "10.200 ui return Flashlight",
        "10.700 ui return Flashlight",
        "19.533 pref set BagData string {\"BagItems\":[{\"Name\":\"Flashlight\"},{\"Name\":\"\"},"
        "{\"Name\":\"Lockpick\"},{\"Name\":\"\"}]}",
        "19.533 ui popup Bag",
        "19.533 kit store Story1/Items/Flashlight ITEM",
        "21.533 ui popup HUD",
        "22.533 ui popup Bag",
        "23.033 pref set BagData string "
        "{\"BagItems\":[{\"Name\":\"\"},{\"Name\":\"\"},{\"Name\":\"Lockpick\"},"
        "{\"Name\":\"\"}]}",
        "24.533 ui popup HUD",
        "25.033 ui popup HUD",
    };
    std::vector<std::string> seen;
    for (const std::string& line : linesOf(
             {"ui drop", "ui return", "ui popup", "kit store", "pref set BagData", "pref set InventoryData"}))
        if (std::stod(line) > 9.0 && std::stod(line) < 26.0)
            seen.push_back(line);
    // Each save writes every slot of the cache: keep each text's first line per time only.
    std::vector<std::string> unique;
    for (const std::string& line : seen)
        if ((unique.empty() || unique.back() != line) &&
            std::find(unique.begin(), unique.end(), line) == unique.end())
            unique.push_back(line);
    for (const std::string& line : expected)
        EXPECT_NE(std::find(unique.begin(), unique.end(), line), unique.end()) << line;
    // No drop on the full slot or on empty space wrote a text.
    for (const std::string& line : unique)
        if (std::stod(line) >= 10.0 && std::stod(line) < 11.0) {
            EXPECT_EQ(line.find("pref set"), std::string::npos) << line;
        }

    const std::vector<std::string> hunger = {
        "22.517 player hunger 99",
        "259.517 player hunger 20",
        "259.517 ui message Message Close I Need to Eat Something , You can find Juices on your way , Let's "
        "find "
        "them",
        "261.000 player hunger 50",
        "261.000 pref set CoinPlayerPref int 5",
        "349.517 player hunger 20",
        "409.517 player hunger 0",
        "409.517 ui message Message Yes+No Watch Ad To Revive",
        "412.033 ui popup LevelFail",
    };
    const auto lines =
        linesOf({"player hunger", "ui message", "ui popup LevelFail", "pref set CoinPlayerPref"});
    for (const std::string& line : hunger)
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(line)), lines.end()) << line;
    // The juice is charged once, and a declined revive raises no failure event.
    const auto coins = engine::Trace::find("pref", "set CoinPlayerPref");
    EXPECT_EQ(
        std::count_if(coins.begin(), coins.end(), [](const std::string& l) { return std::stod(l) > 20.0; }),
        1);
    EXPECT_TRUE(engine::Trace::find("event", "OnLevelFailed").empty());
}

class InventoryRevive : public ShippedScenario {
protected:
    InventoryRevive() : ShippedScenario(ads::AdOverride::Fill) {}
};

TEST_F(InventoryRevive, AWatchedAdRefillsHungerAndTheCountdownGoesOn) {
    ASSERT_NO_FATAL_FAILURE(run("inventory_revive.json"));
    const auto lines = linesOf({"player hunger", "ads grant", "ui message"});
    for (const char* line :
         {"316.517 player hunger 0", "316.517 ui message Message Yes+No Watch Ad To Revive",
          "337.533 ads grant", "337.533 player hunger 100", "340.533 player hunger 99",
          "355.533 player hunger 94"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(line)), lines.end()) << line;
    EXPECT_TRUE(engine::Trace::find("ui", "popup LevelFail").empty());
}

} // namespace
