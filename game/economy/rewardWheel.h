#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <optional>

// The reward wheel's result: triggerObject is the segment the pointer last entered (set by wheelItem).
// A segment's object name is its coin value as a decimal integer. SendSpinReward pays it through the
// wallet's SpinReward, then hides the UI manager's Spinner object and this wheel's own object.
// DoubleTheReward offers the level reward once more by ad and hides the UI manager's Coin2xObject. A
// name that is not a decimal integer, or no segment entered yet: one error line, nothing paid, the wheel
// stays.
class rewardWheel : public engine::Component {
public:
    engine::Ref<engine::Entity> triggerObject;

    void SendSpinReward();
    void DoubleTheReward();
    // The coins of the segment under the pointer; nothing (and one error line) when there is none.
    std::optional<int> segmentCoins() const;

    // "rewardWheel": triggerObject as a content field; SendSpinReward and DoubleTheReward as operations.
    static void registerType();
};
