#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Trace;

// The rows of `kind` starting with `prefix`, without their times.
std::vector<std::string> rows(std::string_view kind, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& line : Trace::find(kind, prefix))
        out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

class RewardsScenario : public ShippedScenario {
protected:
    RewardsScenario() : ShippedScenario(ads::AdOverride::Fill) {}
};

// Level 1 completed pays its 50 coins once when the popup opens; the double button's ad pays them again
// and the label counts to 100; the popup left and opened again only counts.
TEST_F(RewardsScenario, LevelRewardCountsDoublesByAdAndPaysOnce) {
    run("level_reward.json");
    const std::string label = "ui count UIManager/Canvas/Popups/LevelComplete/Reward/CoinReward ";
    EXPECT_EQ(rows("ui", "count UIManager/Canvas/Popups/LevelComplete/Reward/CoinReward"),
              (std::vector<std::string>{label + "0 50", label + "done 50", label + "0 100",
                                        label + "done 100", label + "0 50", label + "done 50"}));
    EXPECT_EQ(rows("pref", "set CoinPlayerPref"),
              (std::vector<std::string>{"pref set CoinPlayerPref int 10", "pref set CoinPlayerPref int 60",
                                        "pref set CoinPlayerPref int 110"}));
    EXPECT_EQ(Trace::find("ads", "grant").size(), 1u);
}

// A spin and its payout; two daily claims a day apart count 250 and 500 coins (the calendar refuses the
// second on the first date); the play-time unlock fires in the Story scene and opens the mini-level button of
// the mode menu.
TEST_F(RewardsScenario, DailyClaimsADayApartAndThePlayTimeUnlock) {
    run("store_rewards.json");
    // The wheel: the pointer starts on the 10 segment, the spin runs it through the segments in turn, and
    // the claim pays the segment it came to rest on.
    const auto contacts = rows("physics", "contact2d");
    ASSERT_GE(contacts.size(), 2u);
    const std::string prefix = "physics contact2d UIManager/Canvas/Popups/Rewards/Wheel/";
    EXPECT_EQ(contacts.front(), prefix + "10 UIManager/Canvas/Popups/Rewards/Pointer");
    const std::string last = contacts.back().substr(prefix.size());
    const std::string segment = last.substr(0, last.find(' '));
    EXPECT_EQ(rows("ui", "message Message Close You have earned"),
              (std::vector<std::string>{"ui message Message Close You have earned " + segment + " Coins"}));
    EXPECT_EQ(rows("clock", ""),
              (std::vector<std::string>{"clock start 2026-01-01T09:00:00", "clock now 2026-01-02T09:00:22"}));
    EXPECT_EQ(rows("ui", "message Reward"),
              (std::vector<std::string>{"ui message Reward Close You earned reward of : 250",
                                        "ui message Reward Close You earned reward of : 500"}));
    // Day 2's button, tapped on the first date, is not interactable: nothing is paid until the next date.
    EXPECT_EQ(rows("calendar", ""), (std::vector<std::string>{"calendar claim 1", "calendar claim 2"}));
    EXPECT_EQ(rows("pref", "set DailyReward"),
              (std::vector<std::string>{"pref set DailyRewardDay1 int 1", "pref set DailyRewardDay2 int 1"}));
    EXPECT_EQ(rows("ui", "count UIManager/Canvas/Menus/Dailyreward/CoinCount done").back(),
              "ui count UIManager/Canvas/Menus/Dailyreward/CoinCount done 780");
    EXPECT_EQ(rows("ui", "message Message Close Mini"),
              (std::vector<std::string>{"ui message Message Close Mini levels are unlocked!"}));
    EXPECT_EQ(
        rows("ui", "interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels"),
        (std::vector<std::string>{"ui interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels false",
                                  "ui interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels true"}));
}

} // namespace
