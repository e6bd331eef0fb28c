/*
 * Checks that a coin count runs one coin a frame on its label, that the balance changes when the
 * count ends or is cut short, and that the saved value follows a frame later. Each test starts at
 * 30 coins, calls UpdateCoins, steps the world by hand and compares the label, playerPref::Coins,
 * Prefs or the trace. Amounts sent during a count wait behind it.
 */
#include "game/economy/CoinCounter.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/playerPref.h"

#include <gtest/gtest.h>

namespace {

using engine::Trace;
using engine::World;

class CoinCounterTest : public testing::Test {
protected:
    engine::Entity& root = World::get().createEntity("Rewards");
    engine::Text& label = World::get().createEntity("Coins", &root).addComponent<engine::Text>();
    CoinCounter& counter = add();

    // The object is inactive while the component is added, so CoinsText is set before the counter
    // is first enabled. This runs as the initialiser of counter, so root and label must stay
    // declared above it.
    CoinCounter& add() {
        root.setActive(false);
        auto& c = root.addComponent<CoinCounter>();
        c.CoinsText = &label;
        root.setActive(true);
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            World::get().step(1.0f / 60);
    }
};

TEST_F(CoinCounterTest, CountsOneCoinAFrameThenAddsAndSaves) {
    EXPECT_EQ(CoinCounter::instance.get(), &counter);
    EXPECT_EQ(label.text(), "30");
    counter.UpdateCoins(3);
    EXPECT_TRUE(counter.isUpdating);
    EXPECT_EQ(label.text(), "30");
    frames(3);
    EXPECT_EQ(label.text(), "33");
    EXPECT_EQ(playerPref::Coins, 30);
    // The fourth frame pays, one after the label reached 33, hence 0.067 s (4/60) in the trace.
    frames(1);
    EXPECT_FALSE(counter.isUpdating);
    EXPECT_EQ(playerPref::Coins, 33);
    EXPECT_FALSE(engine::Prefs::hasKey("Coins"));
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt("Coins"), 33);
    EXPECT_EQ(Trace::find("ui", "count"), (std::vector<std::string>{"0.000 ui count Rewards/Coins 30 33",
                                                                    "0.067 ui count Rewards/Coins done 33"}));
}

TEST_F(CoinCounterTest, AnAmountSentDuringACountIsCountedAfterIt) {
    counter.UpdateCoins(2);
    frames(1);
    counter.UpdateCoins(5);
    counter.UpdateCoins(1);
    EXPECT_EQ(counter.queued(), 2u);
    frames(40);
    EXPECT_EQ(playerPref::Coins, 38);
    EXPECT_EQ(engine::Prefs::getInt("Coins"), 38);
    EXPECT_EQ(label.text(), "38");
    EXPECT_EQ(counter.queued(), 0u);
    const auto rows = Trace::find("ui", "count Rewards/Coins done");
    // Queued amounts are not merged: 2, 5 and 1 each finish with a row of their own.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().substr(6), "ui count Rewards/Coins done 38");
}

TEST_F(CoinCounterTest, ACountCutShortByItsMenuClosingStillPaysAndTheQueueWaits) {
    counter.UpdateCoins(10);
    frames(2);
    counter.UpdateCoins(4);
    root.setActive(false);
    EXPECT_EQ(playerPref::Coins, 40);
    EXPECT_FALSE(counter.isUpdating);
    frames(10);
    EXPECT_EQ(playerPref::Coins, 40);
    root.setActive(true);
    frames(10);
    EXPECT_EQ(playerPref::Coins, 44);
}

} // namespace
