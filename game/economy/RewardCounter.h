#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

#include <cstdint>

// The level-complete reward on its popup. When enabled after a level completion (the hub's
// OnLevelCompleted, counted for the whole run: the popup is hidden when the level ends), the wallet earns
// LevelComplete[Constant::CompletedLevel()] at once; every enabling runs two independent counts up to its
// coins (CoinRewardText, one step a frame) and gems (GemRewardText, one step each 0.01 s). A later
// enabling without a new completion (the popup left for another and opened again) only runs the counts:
// a completed level pays once. DoubleRewardShow offers the rewarded ad that earns the reward once
// more and then counts again to twice the amounts. An amount of 0 or less leaves its label as it is.
// Trace (kind "ui"): "count <label path> 0 <amount>" when a count starts, "count <label path> done
// <amount>" when it ends. Safe from any hook or button; the ad's grant may come after the popup is gone.
class RewardCounter : public engine::Component {
public:
    engine::EventList OnCoinAction; // raised when the coin count starts
    engine::EventList OnGemActive;  // kept for the content; never raised
    std::int32_t Counter = 0;       // the running value of the coin count
    engine::Ref<engine::Text> CoinRewardText;
    engine::Ref<engine::Text> GemRewardText;

    void DoubleRewardShow();
    // The two counts up to `value` on `text`, replacing the count running there.
    void Counting(int value, engine::Ref<engine::Text> text);
    void GemCounting(int value, engine::Ref<engine::Text> text);

    // "RewardCounter": the fields above as content fields; DoubleRewardShow as an operation.
    static void registerType();

protected:
    void onEnable() override;

private:
    engine::Task count(int value, engine::Ref<engine::Text> text, double step, std::int32_t* running);
    void startCounts(int coins, int gems);

    std::uint64_t coinCount_ = 0;
    std::uint64_t gemCount_ = 0;
    std::int32_t gemCounter_ = 0;
    std::uint64_t paidCompletion_ = 0; // the run's completion count when this popup last paid
};
