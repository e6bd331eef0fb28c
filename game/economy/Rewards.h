#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <vector>

// A daily-reward button's payout: GetRewards(day) counts 250 x day coins into the saved-data cache's
// Coins through CoinCounter.instance, shows "You earned reward of : <amount>" (type Reward, Close only)
// and deactivates this object. A day below 1 or so large that the amount overflows: one error line,
// nothing paid.
class Rewards : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> days; // kept for the content; nothing reads it

    void GetRewards(int day);

    // "Rewards": days as a content field; GetRewards (int) as an operation.
    static void registerType();
};
