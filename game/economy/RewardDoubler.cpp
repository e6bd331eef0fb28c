/*
 * Passes the Showreward operation on to the ads manager, and does nothing when there is no
 * AdsManager instance.
 */
#include "game/economy/RewardDoubler.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

void RewardDoubler::Showreward() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRewardedAd();
}

void RewardDoubler::registerType() {
    engine::Registry::add<RewardDoubler>("RewardDoubler").operation("Showreward", &RewardDoubler::Showreward);
}
