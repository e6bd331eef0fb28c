#pragma once

#include "platform/tween/Tween.h"

namespace tween {

// Tweens the entity's local scale.
class ScaleTween : public Tween {
public:
    static void registerType();

protected:
    void apply(glm::vec3 value) override;
};

} // namespace tween
