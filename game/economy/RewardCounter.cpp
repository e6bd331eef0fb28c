/*
 * Pays the level reward and shows it as two labels counting up. A handler on OnLevelCompleted
 * raises the run-wide completions; onEnable compares that with the popup's own paidCompletion_,
 * has the wallet pay when it is ahead, and then starts the counts. The counts are display only, so
 * stopping one does not change what was paid. DoubleRewardShow gives the wallet a callback that
 * starts them again with doubled amounts.
 */
#include "game/economy/RewardCounter.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "game/economy/EconomySystemManager.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

namespace {
constexpr double CoinStep = 0.0001; // [Units: s]
constexpr double GemStep = 0.01;    // [Units: s]
constexpr double EndWait = 0.05;    // [Units: s]

const ItemCost* levelReward() {
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    const StoreItemsScriptableObject* asset = wallet ? wallet->Economy.get() : nullptr;
    if (!asset)
        return nullptr;
    const auto& rewards = asset->EconomyData.earnableItems.LevelComplete;
    const int index = Constant::CompletedLevel();
    // With 4 entries, indices 0 to 3 give a record, while -1 and 4 give null and no count starts.
    return index >= 0 && std::size_t(index) < rewards.size() ? &rewards[std::size_t(index)] : nullptr;
}

// Level completions of this run. The hub drops its handlers at a reset: the count listens again after.
std::uint64_t completions = 0;
void listen() {
    EventsManager::OnLevelCompleted.subscribe(&completions, [] { ++completions; });
}
const bool rewardCounterRegistered = (engine::Reset::add(
                                          [] {
                                              completions = 0;
                                              listen();
                                          },
                                          100),
                                      true);

void traceReward(const engine::Text& text, const std::string& what) {
    engine::Trace::record("ui", fmt::format("count {} {}", text.entity().path(), what));
}
} // namespace

void RewardCounter::onEnable() {
    const ItemCost* reward = levelReward();
    // With completions at 3 and paidCompletion_ at 2 this pays and stores 3; on reopening, 3 > 3
    // is false and only the counts run.
    if (completions > paidCompletion_) {
        paidCompletion_ = completions;
        // Reports a level without an entry and pays nothing then.
        if (EconomySystemManager* wallet = EconomySystemManager::instance.get())
            wallet->LevelCompleteReward(Constant::CompletedLevel());
    }
    if (reward)
        startCounts(reward->Coin, reward->Gem);
}

void RewardCounter::startCounts(int coins, int gems) {
    Counting(coins, CoinRewardText);
    OnCoinAction.invoke();
    GemCounting(gems, GemRewardText);
}

void RewardCounter::Counting(int value, engine::Ref<engine::Text> text) {
    // Ends a count still running, as two would both write Counter and the same label.
    stopSequence(coinCount_);
    coinCount_ = startSequence(count(value, std::move(text), CoinStep, &Counter));
}

void RewardCounter::GemCounting(int value, engine::Ref<engine::Text> text) {
    stopSequence(gemCount_);
    gemCount_ = startSequence(count(value, std::move(text), GemStep, &gemCounter_));
}

// Runs as a coroutine, keeping the current value in the member behind running. For value 3 the
// label shows 1, 2 and 3 with a wait after each, then the end is traced; 0 or less goes straight
// to the final wait.
engine::Task RewardCounter::count(int value, engine::Ref<engine::Text> text, double step,
                                  std::int32_t* running) {
    *running = 0;
    if (value > 0) {
        if (const engine::Text* label = text.get())
            traceReward(*label, fmt::format("0 {}", value));
        while (*running < value) {
            ++*running;
            // Looked up again at each step, because the label may be destroyed during a wait.
            if (engine::Text* label = text.get())
                label->setText(std::to_string(*running));
            co_await engine::wait(step);
        }
        if (engine::Text* label = text.get()) {
            label->setText(std::to_string(value));
            traceReward(*label, fmt::format("done {}", value));
        }
    }
    co_await engine::wait(EndWait);
}

void RewardCounter::DoubleRewardShow() {
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!wallet)
        return;
    // The callback may run much later, so it reads the reward anew and skips the counts if the
    // popup is gone or disabled. A reward of 100 coins and 2 gems counts to 200 and 4.
    wallet->Earn2XCoin(2, [self = engine::Ref<RewardCounter>(this)] {
        RewardCounter* counter = self.get();
        const ItemCost* reward = levelReward();
        if (counter && reward && counter->isActiveAndEnabled())
            counter->startCounts(reward->Coin * 2, reward->Gem * 2);
    });
}

void RewardCounter::registerType() {
    (void)rewardCounterRegistered;
    // The reset hook subscribes only at a reset; this call covers the time before the first one.
    listen();
    engine::Registry::add<RewardCounter>("RewardCounter")
        .field("OnCoinAction", &RewardCounter::OnCoinAction)
        .field("OnGemActive", &RewardCounter::OnGemActive)
        .field("Counter", &RewardCounter::Counter)
        .field("CoinRewardText", &RewardCounter::CoinRewardText)
        .field("GemRewardText", &RewardCounter::GemRewardText)
        .operation("DoubleRewardShow", &RewardCounter::DoubleRewardShow);
}
