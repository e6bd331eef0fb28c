#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ItemCost.h"

#include <vector>

// What can be earned.
struct EarnableItems {
    ItemCost LevelFail;      // reserved; nothing reads it
    ItemCost WatchAndWin;    // the watch-an-ad-for-coins reward
    ItemCost WatchAndWinGem; // the watch-an-ad-for-gems reward
    ItemCost DoubleReward;   // carrier of coin grants of variable size: Coin is overwritten per grant
    std::vector<ItemCost> LevelComplete; // entry n: the reward of level number n + 1
    std::vector<ItemCost> DailyReward;   // reserved; nothing reads it
    std::vector<ItemCost> WheelRewards;  // the reward wheel's segments; only Coin is read

    static void describe(engine::Fields<EarnableItems>& f) {
        f("LevelFail", &EarnableItems::LevelFail)("WatchAndWin", &EarnableItems::WatchAndWin)(
            "WatchAndWinGem", &EarnableItems::WatchAndWinGem)("DoubleReward", &EarnableItems::DoubleReward)(
            "LevelComplete", &EarnableItems::LevelComplete)("DailyReward", &EarnableItems::DailyReward)(
            "WheelRewards", &EarnableItems::WheelRewards);
    }
};
