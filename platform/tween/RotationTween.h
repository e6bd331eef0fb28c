#pragma once

#include "platform/tween/Tween.h"

namespace tween {

// Tweens the entity's local rotation, given as Euler angles in degrees. The angles themselves move, so a
// tween to (0, 0, 1080) turns three times round.
class RotationTween : public Tween {
public:
    static void registerType();

protected:
    void apply(glm::vec3 value) override;
};

} // namespace tween
