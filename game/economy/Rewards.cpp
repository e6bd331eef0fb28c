/*
 * Turns a day number into coins, shows the amount in a message box and then switches off its own
 * object; day 3 pays 750.
 */
#include "game/economy/Rewards.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/economy/CoinCounter.h"
#include "game/flow/MessageBoxType.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>
#include <limits>

namespace {
constexpr int CoinsPerDay = 250;
}

void Rewards::GetRewards(int day) {
    // Dividing the limit avoids overflow in the test itself. With a 32-bit int the last accepted
    // day is 8589934, which gives 2147483500.
    if (day < 1 || day > std::numeric_limits<int>::max() / CoinsPerDay) {
        engine::Log::error(fmt::format("Rewards: GetRewards day {} is out of range; nothing paid", day));
        return;
    }
    const int amount = day * CoinsPerDay;
    if (CoinCounter* counter = CoinCounter::instance.get())
        counter->UpdateCoins(amount);
    if (UIManager* ui = UIManager::instance.get())
        ui->DisplayMessageBox(MessageBoxType::Reward, fmt::format("You earned reward of : {}", amount), false,
                              false, true, {}, {}, {});
    entity().setActive(false);
}

void Rewards::registerType() {
    engine::Registry::add<Rewards>("Rewards")
        .field("days", &Rewards::days)
        .operation("GetRewards", &Rewards::GetRewards);
}
