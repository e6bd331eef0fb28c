#pragma once

#include "engine/core/Component.h"

// Shows a rewarded ad with whatever grant is set on the ads manager; it sets none of its own, so on its
// own it pays nothing (the level-complete popup's double button goes to RewardCounter.DoubleRewardShow).
class RewardDoubler : public engine::Component {
public:
    void Showreward();

    // "RewardDoubler": Showreward as an operation.
    static void registerType();
};
