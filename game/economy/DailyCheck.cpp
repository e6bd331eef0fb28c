/*
 * Offers a reward object until it is claimed and records the claim in the preference store. The
 * presence of the claim key decides everything: onStart shows the object only without it, and
 * GetDailyReward returns early once it exists.
 */
#include "game/economy/DailyCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/device/WallClock.h"
#include "engine/prefs/Prefs.h"

#include <string>

namespace {
// The object's name is part of the key, so renaming the object makes its reward claimable again,
// and two objects with one name share a claim.
std::string dailyKey(const engine::Entity& object) {
    return "DailyReward" + object.name();
}
std::string timeKey(const engine::Entity& object) {
    return "RewardTime" + object.name();
}
} // namespace

bool DailyCheck::claimed() const {
    const engine::Entity* object = Object.get();
    return object && engine::Prefs::hasKey(dailyKey(*object));
}

void DailyCheck::onStart() {
    engine::Log::info(engine::WallClock::now().text());
    engine::Entity* object = Object.get();
    if (object && !claimed())
        object->setActive(true);
}

void DailyCheck::GetDailyReward() {
    engine::Entity* object = Object.get();
    if (!object || claimed())
        return;
    object->setActive(false);
    engine::Prefs::setInt(dailyKey(*object), 1);
    engine::Prefs::setString(timeKey(*object), std::to_string(engine::WallClock::now().hour));
    engine::Prefs::flush();
}

void DailyCheck::registerType() {
    engine::Registry::add<DailyCheck>("DailyCheck")
        .field("Object", &DailyCheck::Object)
        .operation("GetDailyReward", &DailyCheck::GetDailyReward);
}
