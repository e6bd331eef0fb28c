/*
 * Labels a reward wheel and turns it by a random angle. onCreate writes the coin amounts of the
 * economy asset's WheelRewards on the labels, matched by index; SpinNow draws a new angle and
 * plays the rotation tween towards it.
 */
#include "game/economy/Spinner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "game/economy/EconomySystemManager.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr int MinTurn = 700;  // [Units: degrees] included
constexpr int MaxTurn = 3000; // [Units: degrees] excluded
} // namespace

void Spinner::onCreate() {
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    const StoreItemsScriptableObject* asset = wallet ? wallet->Economy.get() : nullptr;
    if (!asset)
        return;
    const auto& rewards = asset->EconomyData.earnableItems.WheelRewards;
    if (rewards.size() != WheelValues.size())
        engine::Log::error(
            fmt::format("Spinner: WheelValues has {} labels but WheelRewards {} entries; {} labelled",
                        WheelValues.size(), rewards.size(), std::min(rewards.size(), WheelValues.size())));
    // Stops at the shorter list: with 8 labels and 6 rewards, the last 2 labels keep their text.
    for (std::size_t i = 0; i < std::min(rewards.size(), WheelValues.size()); ++i)
        if (engine::Text* label = WheelValues[i].get())
            label->setText(std::to_string(rewards[i].Coin));
}

void Spinner::SpinNow() {
    // Draws whole degrees from 700 to 2999, so from one full turn plus 340 degrees up to eight
    // turns plus 119.
    RandomZ = float(engine::Random::range(MinTurn, MaxTurn));
    if (tween::RotationTween* tween = Item.get()) {
        // The target is set before playing, so the tween runs to the angle just drawn.
        tween->setTo({0, 0, RandomZ});
        tween->playForward();
    }
}

void Spinner::registerType() {
    engine::Registry::add<Spinner>("Spinner")
        .field("RandomZ", &Spinner::RandomZ)
        .field("Item", &Spinner::Item)
        .field("WheelValues", &Spinner::WheelValues)
        .operation("SpinNow", &Spinner::SpinNow);
}
