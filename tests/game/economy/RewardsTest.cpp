/*
 * Checks how coins and gems reach the wallet when the level-complete popup opens, when a doubling
 * ad pays and when a daily reward is claimed, and how the wall clock parses and advances. The
 * popup tests put a component on a hidden popup, raise a completion where one is wanted, show the
 * popup, then run frames so the labels can count up. Wallet amounts are compared with balances
 * taken before the test body runs, so the numbers read as what was earned. Payment shows in the
 * wallet at once, while the labels need frames to catch up.
 */
#include "game/economy/Rewards.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/device/WallClock.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CoinCounter.h"
#include "game/economy/DailyCheck.h"
#include "game/economy/RewardCounter.h"
#include "game/economy/RewardDoubler.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/playerPref.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

using engine::Trace;

class RewardsTest : public testing::Test {
protected:
    EconomyRig rig;
    // Members are initialised in declaration order, so the rig must come first, then the wallet,
    // then the balances read from it. The popup must likewise precede the labels that are parented
    // to it.
    EconomySystemManager& wallet = rig.wallet();
    const int coins0 = wallet.Coin_Change();
    const int gems0 = wallet.Gem_Change();
    engine::Entity& popup = EconomyRig::world().createEntity("LevelComplete");
    engine::Text& coinLabel =
        EconomyRig::world().createEntity("CoinReward", &popup).addComponent<engine::Text>();
    engine::Text& gemLabel =
        EconomyRig::world().createEntity("GemReward", &popup).addComponent<engine::Text>();

    RewardsTest() {
        rig.asset->EconomyData.earnableItems.LevelComplete[2] = EconomyRig::item("Level3", 40, 2);
        // Hidden from the start, so a component added later gets its label pointers before it is
        // first enabled.
        popup.setActive(false);
    }

    RewardCounter& counter() {
        auto& c = popup.addComponent<RewardCounter>();
        c.CoinRewardText = &coinLabel;
        c.GemRewardText = &gemLabel;
        return c;
    }
};

TEST_F(RewardsTest, LevelThreePaysOnceCountsAndDoublesByAd) {
    // Added before the completion is raised; the popup is still hidden at that moment, and the
    // payment is seen once it is shown.
    RewardCounter& c = counter();
    int coinActions = 0;
    c.OnCoinAction.add([&] { ++coinActions; });
    EventsManager::OnLevelCompleted.raise();
    // Level 3 maps to entry 2 of LevelComplete, the one the fixture set to 40 coins and 2 gems.
    Constant::CurrentSelectedLevel = 3; // level 3 just completed: the outcome moved on already
    popup.setActive(true);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 40);
    EXPECT_EQ(wallet.Gem_Change() - gems0, 2);
    EXPECT_EQ(coinActions, 1);
    rig.frames(60);
    EXPECT_EQ(coinLabel.text(), "40");
    EXPECT_EQ(gemLabel.text(), "2");
    EXPECT_EQ(c.Counter, 40);
    // One line for the start of the count and one for its end; the reopened popup further down
    // counts again.
    EXPECT_EQ(Trace::find("ui", "count LevelComplete/CoinReward").size(), 2u);
    EXPECT_EQ(Trace::find("ui", "count LevelComplete/CoinReward done 40").size(), 1u);

    // Leaving the popup for another and coming back shows the counts again and pays nothing more.
    popup.setActive(false);
    popup.setActive(true);
    rig.frames(60);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 40);
    EXPECT_EQ(wallet.Gem_Change() - gems0, 2);
    EXPECT_EQ(coinLabel.text(), "40");

    // Asking for the ad changes no balance. The grant comes with payAd() and adds the same reward
    // once more: 40 + 40 = 80 coins and 2 + 2 = 4 gems.
    c.DoubleRewardShow();
    EXPECT_EQ(wallet.Coin_Change() - coins0, 40);
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(wallet.Coin_Change() - coins0, 80);
    EXPECT_EQ(wallet.Gem_Change() - gems0, 4);
    rig.frames(100);
    EXPECT_EQ(coinLabel.text(), "80");
    EXPECT_EQ(gemLabel.text(), "4");
    EXPECT_EQ(Trace::find("ui", "count LevelComplete/CoinReward done 80").size(), 1u);
    EXPECT_EQ(Trace::find("ui", "count LevelComplete/GemReward done 4").size(), 1u);

    // The same level replayed from the level list and completed again pays again.
    popup.setActive(false);
    EventsManager::OnLevelCompleted.raise();
    popup.setActive(true);
    // 80 coins from before plus 40 for the new completion. Reopening without another completion
    // leaves the total at 120.
    EXPECT_EQ(wallet.Coin_Change() - coins0, 120);
    popup.setActive(false);
    popup.setActive(true);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 120);
}

TEST_F(RewardsTest, TheWrappedIndexPaysTheTenthLevelAndAMissingEntryPaysNothing) {
    counter();
    // Index 0 stands for the last level here, so the lookup must wrap to the tenth entry instead
    // of reaching for entry -1.
    Constant::CurrentSelectedLevel = 0; // after the tenth level
    EventsManager::OnLevelCompleted.raise();
    popup.setActive(true);
    rig.frames(120);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 100);
    EXPECT_EQ(coinLabel.text(), "100");

    // With three entries left, level 5 asks for entry 4, which is past the end.
    rig.asset->EconomyData.earnableItems.LevelComplete.resize(3);
    popup.setActive(false);
    Constant::CurrentSelectedLevel = 5;
    EventsManager::OnLevelCompleted.raise();
    // A marker text: if it is still there after the frames, no count was started for the missing
    // entry.
    coinLabel.setText("-");
    popup.setActive(true);
    rig.frames(10);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 100);
    EXPECT_EQ(coinLabel.text(), "-");
    EXPECT_TRUE(engine::Log::contains("EconomySystemManager: Economy LevelComplete has no entry 4 (of 3); "
                                      "nothing earned"));
}

TEST_F(RewardsTest, TheDoublingAdPaysEvenAfterThePopupIsGone) {
    RewardCounter& c = counter();
    Constant::CurrentSelectedLevel = 3;
    popup.setActive(true);
    EXPECT_EQ(wallet.Coin_Change() - coins0, 0); // opened without a completion: counts only
    c.DoubleRewardShow();
    // The grant must not depend on the popup or its counter, since both are gone by the time the
    // ad pays.
    EconomyRig::world().destroy(popup);
    rig.frames(2);
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(wallet.Coin_Change() - coins0, 40);
}

TEST_F(RewardsTest, TheDoublerAloneShowsTheAdWithNoGrant) {
    auto& doubler = popup.addComponent<RewardDoubler>();
    popup.setActive(true);
    doubler.Showreward();
    // False means no grant was waiting for the ad, unlike after DoubleRewardShow().
    EXPECT_FALSE(rig.payAd());
    EXPECT_EQ(wallet.Coin_Change() - coins0, 0);
}

TEST_F(RewardsTest, DailyRewardsCountIntoTheCacheAndAClaimStaysHiddenAfterARestart) {
    engine::Entity& calendar = EconomyRig::world().createEntity("Calendar");
    // The calendar stays hidden until CoinsText and Object are set, because the components use
    // them once enabled.
    calendar.setActive(false);
    auto& coins = calendar.addComponent<CoinCounter>();
    coins.CoinsText = &EconomyRig::world().createEntity("Coins", &calendar).addComponent<engine::Text>();
    engine::Entity& day3 = EconomyRig::world().createEntity("Day3", &calendar);
    day3.setActive(false);
    auto& rewards = day3.addComponent<Rewards>();
    auto& check = calendar.addComponent<DailyCheck>();
    check.Object = &day3;
    calendar.setActive(true);
    rig.frames(1);
    EXPECT_TRUE(day3.activeSelf());
    EXPECT_EQ(Trace::find("clock", "start 2026-01-01T09:00:00").size(), 1u);

    const int cached = playerPref::Coins;
    rewards.GetRewards(3);
    EXPECT_EQ(rig.message(), "You earned reward of : 750");
    EXPECT_FALSE(day3.activeSelf());
    check.GetDailyReward();
    EXPECT_EQ(engine::Prefs::getInt("DailyRewardDay3"), 1);
    // The saved text is the hour of the claim, 9 for a clock that started at 09:00.
    EXPECT_EQ(engine::Prefs::getString("RewardTimeDay3"), "9");
    // Enough frames for the cached coin total to climb by the full 750.
    rig.frames(800);
    EXPECT_EQ(playerPref::Coins - cached, 750);

    // A second claim writes nothing; a new screen (as after a restart) keeps the claimed one hidden.
    engine::WallClock::advance(24);
    check.GetDailyReward();
    EXPECT_EQ(engine::Prefs::getString("RewardTimeDay3"), "9");
    // Hidden by hand first, so the new check would have to show the day itself if it took the
    // reward as unclaimed.
    day3.setActive(false);
    auto& again = calendar.addComponent<DailyCheck>();
    again.Object = &day3;
    rig.frames(1);
    EXPECT_FALSE(day3.activeSelf());
    EXPECT_TRUE(again.claimed());

    const std::size_t errors = engine::Log::errorCount();
    // Day 0 and a huge day lie on either side of the valid range; both log an error and leave the
    // cache as it was.
    rewards.GetRewards(0);
    rewards.GetRewards(9'000'000);
    EXPECT_EQ(engine::Log::errorCount(), errors + 2);
    EXPECT_TRUE(engine::Log::contains("Rewards: GetRewards day 9000000 is out of range; nothing paid"));
    EXPECT_EQ(playerPref::Coins - cached, 750);
}

TEST(WallClockTest, ReadsDateTimesAndAdvancesOverMonthEnds) {
    // In order: 2026 is no leap year, a space replaces the T, month 13, hour 24, and a sign where
    // a year digit belongs.
    EXPECT_FALSE(engine::WallClock::parse("2026-02-29T00:00:00"));
    EXPECT_FALSE(engine::WallClock::parse("2026-01-01 09:00:00"));
    EXPECT_FALSE(engine::WallClock::parse("2026-13-01T09:00:00"));
    EXPECT_FALSE(engine::WallClock::parse("2026-01-01T24:00:00"));
    EXPECT_FALSE(engine::WallClock::parse("+026-01-01T09:00:00"));
    const auto leap = engine::WallClock::parse("2028-02-28T23:30:00");
    ASSERT_TRUE(leap);
    engine::WallClock::setStart(*leap);
    engine::WallClock::advance(1);
    EXPECT_EQ(engine::WallClock::now().text(), "2028-02-29T00:30:00");
    engine::WallClock::advance(24);
    EXPECT_EQ(engine::WallClock::now().text(), "2028-03-01T00:30:00");
    // A negative step is ignored. Five hours back from 00:30 on 1 March would give day 29, not 1.
    engine::WallClock::advance(-5);
    EXPECT_EQ(engine::WallClock::now().day, 1);
    // The clock is static and outlives this test, so the default start is put back for whatever
    // runs next.
    engine::WallClock::setStart(*engine::WallClock::parse(engine::WallClock::DefaultStart));
}

} // namespace
