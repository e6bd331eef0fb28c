/*
 * Turns the name of the segment held in triggerObject into a coin amount and hands it to the
 * wallet. Both operations go through segmentCoins first, so an unreadable segment or a missing
 * wallet ends them before anything is paid or hidden. The UI manager is optional: without it the
 * payment still happens.
 */
#include "game/economy/rewardWheel.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/economy/EconomySystemManager.h"
#include "game/ui/UIManager.h"

#include <charconv>
#include <fmt/format.h>

std::optional<int> rewardWheel::segmentCoins() const {
    const engine::Entity* segment = triggerObject.get();
    if (!segment) {
        engine::Log::error("rewardWheel: triggerObject is empty (no segment entered yet); nothing paid");
        return std::nullopt;
    }
    const std::string& name = segment->name();
    int coins = 0;
    // from_chars stops at the first character it cannot use, so "50x" yields 50 with end at the x,
    // which the end test rejects. A number too large for int is reported through ec.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), coins);
    if (name.empty() || ec != std::errc() || end != name.data() + name.size()) {
        engine::Log::error(fmt::format(
            "rewardWheel: triggerObject name \"{}\" is not a decimal integer; nothing paid", name));
        return std::nullopt;
    }
    return coins;
}

void rewardWheel::SendSpinReward() {
    const std::optional<int> coins = segmentCoins();
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!coins || !wallet)
        return;
    wallet->SpinReward(*coins);
    if (UIManager* ui = UIManager::instance.get())
        if (engine::Entity* spinner = ui->Spinner.get())
            spinner->setActive(false);
    entity().setActive(false);
}

void rewardWheel::DoubleTheReward() {
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    // The amount is used only as a check that a segment was entered; its value is not passed on.
    if (!segmentCoins() || !wallet)
        return;
    wallet->Earn2XCoin(0, {});
    if (UIManager* ui = UIManager::instance.get())
        if (engine::Entity* doubler = ui->Coin2xObject.get())
            doubler->setActive(false);
}

void rewardWheel::registerType() {
    engine::Registry::add<rewardWheel>("rewardWheel")
        .field("triggerObject", &rewardWheel::triggerObject)
        .operation("SendSpinReward", &rewardWheel::SendSpinReward)
        .operation("DoubleTheReward", &rewardWheel::DoubleTheReward);
}
