#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/economy/rewardWheel.h"

// One segment of the reward wheel, on the object carrying its 2D trigger (named after its coins). When
// the collider of an object named "Pointer" enters it, it becomes its wheel's triggerObject.
class wheelItem : public engine::Component {
public:
    engine::Ref<rewardWheel> _rewardWheel;

    // "wheelItem": _rewardWheel as a content field; a segment name that is not a decimal integer is a
    // content fault.
    static void registerType();

protected:
    void onTrigger2D(engine::Component& otherCollider) override;
};
