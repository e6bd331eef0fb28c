#pragma once

#include "game/services/AdsManager.h"

// Pays the pending rewarded ad of an ads manager without a network, as the network would when the player
// watched it to the end: the grant runs once and the slot is empty. False when no grant is pending.
inline bool payRewardedAd(AdsManager& ads) {
    auto grant = std::move(ads.RewardUser);
    ads.RewardUser = nullptr;
    if (!grant)
        return false;
    grant();
    return true;
}
