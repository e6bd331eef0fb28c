#include "engine/core/Trace.h"
#include "engine/physics/Collider2D.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/Spinner.h"
#include "game/economy/rewardWheel.h"
#include "game/ui/MessageBox.h"
#include "tests/scenarios/ShippedScenario.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Trace;

// The rows of `kind` starting with `prefix`, without their times.
std::vector<std::string> rewardRows(std::string_view kind, std::string_view prefix) {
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
    EXPECT_EQ(rewardRows("ui", "count UIManager/Canvas/Popups/LevelComplete/Reward/CoinReward"),
              (std::vector<std::string>{label + "0 50", label + "done 50", label + "0 100",
                                        label + "done 100", label + "0 50", label + "done 50"}));
    EXPECT_EQ(rewardRows("pref", "set CoinPlayerPref"),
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
    const auto contacts = rewardRows("physics", "contact2d");
    ASSERT_GE(contacts.size(), 2u);
    const std::string prefix = "physics contact2d UIManager/Canvas/Popups/Rewards/Wheel/";
    EXPECT_EQ(contacts.front(), prefix + "10 UIManager/Canvas/Popups/Rewards/Pointer");
    const std::string last = contacts.back().substr(prefix.size());
    const std::string segment = last.substr(0, last.find(' '));
    EXPECT_EQ(rewardRows("ui", "message Message Close You have earned"),
              (std::vector<std::string>{"ui message Message Close You have earned " + segment + " Coins"}));
    EXPECT_EQ(rewardRows("clock", ""),
              (std::vector<std::string>{"clock start 2026-01-01T09:00:00", "clock now 2026-01-02T09:00:22"}));
    EXPECT_EQ(rewardRows("ui", "message Reward"),
              (std::vector<std::string>{"ui message Reward Close You earned reward of : 250",
                                        "ui message Reward Close You earned reward of : 500"}));
    // Day 2's button, tapped on the first date, is not interactable: nothing is paid until the next date.
    EXPECT_EQ(rewardRows("calendar", ""), (std::vector<std::string>{"calendar claim 1", "calendar claim 2"}));
    EXPECT_EQ(rewardRows("pref", "set DailyReward"),
              (std::vector<std::string>{"pref set DailyRewardDay1 int 1", "pref set DailyRewardDay2 int 1"}));
    EXPECT_EQ(rewardRows("ui", "count UIManager/Canvas/Menus/Dailyreward/CoinCount done").back(),
              "ui count UIManager/Canvas/Menus/Dailyreward/CoinCount done 780");
    // The calendar's close button opens the main menu itself (no back button sound, no last-menu rule).
    const auto& lines = Trace::lines();
    int closes = 0;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        if (lines[i].ends_with(" ui click UIManager/Canvas/Menus/Dailyreward/Back")) {
            ++closes;
            EXPECT_TRUE(lines[i + 1].ends_with(" call UIManager#UIManager.LoadMenu(1)")) << lines[i + 1];
            EXPECT_TRUE(lines[i + 2].ends_with(" ui menu MainMenu")) << lines[i + 2];
        }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(rewardRows("ui", "message Message Close Mini"),
              (std::vector<std::string>{"ui message Message Close Mini levels are unlocked!"}));
    EXPECT_EQ(
        rewardRows("ui", "interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels"),
        (std::vector<std::string>{"ui interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels false",
                                  "ui interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels true"}));
}

} // namespace

namespace {

// The wheel segments whose 2D shapes meet the pointer's now.
std::vector<std::string> segmentsUnder(const engine::Entity& wheel, const engine::Collider2D& pointer) {
    std::vector<std::string> under;
    const auto at = pointer.screenShape();
    for (const engine::Transform* child : wheel.transform().children())
        if (const auto* segment = child->entity().getComponent<engine::Collider2D>())
            if (const auto shape = segment->screenShape();
                shape && at && engine::Collider2D::overlap(*shape, *at))
                under.push_back(child->entity().name());
    return under;
}

// Two hundred seeded spins of the shipped wheel, each claimed when the wheel has come to rest: each pays the
// name of the segment under the pointer, or, where the pointer rests across two, of the one it reached last
// (the one it did not yet touch a little earlier in the turn).
TEST_F(RewardsScenario, TwoHundredSeededSpinsEachPayTheSegmentUnderThePointerAtRest) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("stealth-spins-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file)
        << R"({"seed": 200, "prefs": {"UserAgreement": 1}, "http": {}, "steps": [{"advance": 8.5},
        {"call": "UIManager", "component": "UIManager", "operation": "LoadPopup", "argument": 5}, {"advance": 0.5}]})";
    engine::ContentFaults faults;
    const auto settings = engine::Scenario::read(file, faults);
    std::filesystem::remove(file);
    ASSERT_TRUE(settings) << (faults.empty() ? "" : faults.front().text());
    ASSERT_TRUE(engine::Scenario::run(*settings));

    engine::World& world = engine::World::get();
    const std::string popup = "UIManager/Canvas/Popups/Rewards/";
    engine::Entity* wheelObject = world.findByPath(popup + "Wheel");
    engine::Entity* spin = world.findByPath(popup + "Spin");
    engine::Entity* claim = world.findByPath(popup + "Claim");
    auto* spinner = at<Spinner>("UIManager/Canvas/Popups/Rewards/Wheel");
    auto* wheel = at<rewardWheel>("UIManager/Canvas/Popups/Rewards/Wheel");
    auto* pointer = at<engine::Collider2D>("UIManager/Canvas/Popups/Rewards/Pointer");
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    MessageBox* box = at<MessageBox>("UIManager/Overlay/Message");
    ASSERT_TRUE(wheelObject && spin && claim && spinner && wheel && pointer && wallet && box);

    std::set<std::string> paid;
    int acrossTwo = 0;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        wheelObject->setActive(true);
        spin->setActive(true);
        claim->setActive(false);
        spinner->SpinNow();
        int frames = 0;
        while (!claim->activeSelf() && frames++ < 600)
            world.step(1.0f / 60.0f);
        ASSERT_TRUE(claim->activeSelf()) << "the tween completes";
        // The last pose's contacts come at the next physics step.
        world.step(1.0f / 60.0f);
        world.step(1.0f / 60.0f);

        std::vector<std::string> under = segmentsUnder(*wheelObject, *pointer);
        ASSERT_FALSE(under.empty());
        ASSERT_LE(under.size(), 2u);
        std::string expected = under.front();
        if (under.size() == 2) {
            ++acrossTwo;
            engine::Transform& t = wheelObject->transform();
            const glm::quat rest = t.localRotation();
            t.setEulerAngles({0.0f, 0.0f, spinner->RandomZ - 15.0f});
            const std::vector<std::string> before = segmentsUnder(*wheelObject, *pointer);
            t.setLocalRotation(rest);
            ASSERT_EQ(before.size(), 1u);
            expected = before.front() == under[0] ? under[1] : under[0];
        }
        const int coins = wallet->Coin_Change();
        wheel->SendSpinReward();
        EXPECT_EQ(wallet->Coin_Change(), coins + std::stoi(expected));
        EXPECT_EQ(box->MessageArea->text(), "You have earned " + expected + " Coins");
        EXPECT_FALSE(wheelObject->activeSelf());
        EXPECT_FALSE(spin->activeSelf()) << "the UI manager's Spinner is hidden with the wheel";
        paid.insert(expected);
    }
    EXPECT_EQ(paid, (std::set<std::string>{"10", "100", "20", "200", "50", "500"}));
    EXPECT_GT(acrossTwo, 0) << "some spins rest across two segments";
}

} // namespace
