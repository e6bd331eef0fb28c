/*
 * Plays queued coin amounts one at a time on a label and adds each to the cached balance when its
 * count ends. UpdateCoins only queues; next starts a count when none is running and the component
 * is active, and count calls next again at its end. isUpdating marks an amount not yet added, so
 * either count or onDisable adds it, not both.
 */
#include "game/economy/CoinCounter.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/flow/Singleton.h"
#include "game/flow/playerPref.h"

#include <fmt/format.h>

engine::Ref<CoinCounter> CoinCounter::instance;

namespace {
const bool coinCounterRegistered = Singleton::clearOnReset(CoinCounter::instance);
constexpr double StepSeconds = 0.001; // [Units: s]

void traceCoins(const engine::Ref<engine::Text>& label, const std::string& what) {
    if (const engine::Text* text = label.get())
        engine::Trace::record("ui", fmt::format("count {} {}", text->entity().path(), what));
}
} // namespace

void CoinCounter::onCreate() {
    (void)coinCounterRegistered;
    Singleton::findOnly(instance, *this);
}

void CoinCounter::onEnable() {
    show(playerPref::Coins);
    next();
}

void CoinCounter::onDisable() {
    if (!isUpdating)
        return;
    isUpdating = false;
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    playerPref::Coins = int(std::uint32_t(playerPref::Coins) + std::uint32_t(running_));
    playerPref::saveData();
}

void CoinCounter::next() {
    if (isUpdating || queue_.empty() || !isActiveAndEnabled())
        return;
    const int amount = queue_.front();
    queue_.pop_front();
    startSequence(count(amount));
}

void CoinCounter::show(std::int64_t value) {
    if (engine::Text* text = CoinsText.get())
        text->setText(std::to_string(value));
}

void CoinCounter::UpdateCoins(int Number) {
    queue_.push_back(Number);
    next();
}

engine::Task CoinCounter::count(int Number) {
    isUpdating = true;
    running_ = Number;
    const std::int64_t from = playerPref::Coins;
    traceCoins(CoinsText, fmt::format("{} {}", from, from + Number));
    // With 10 coins and Number 3 the label shows 10, 11, 12, 13. A negative Number skips the loop
    // and is applied at once. The 64-bit step lets the loop end even at the largest int.
    for (std::int64_t step = 0; step <= Number; ++step) {
        i = std::int32_t(step);
        show(from + step);
        co_await engine::wait(StepSeconds);
    }
    // Cleared with no wait before the addition, so a disable during the later frame wait cannot
    // add the amount twice.
    isUpdating = false;
    playerPref::Coins = int(std::uint32_t(playerPref::Coins) + std::uint32_t(Number));
    traceCoins(CoinsText, fmt::format("done {}", playerPref::Coins));
    co_await engine::nextFrame();
    playerPref::saveData();
    next();
}

void CoinCounter::registerType() {
    engine::Registry::add<CoinCounter>("CoinCounter")
        .field("CoinsText", &CoinCounter::CoinsText)
        .operation("UpdateCoins", &CoinCounter::UpdateCoins);
}
