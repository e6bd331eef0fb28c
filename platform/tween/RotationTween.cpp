/*
 * Writes the tweened angles as a local rotation. Conversion to radians and a quaternion comes
 * after interpolation, which keeps whole turns.
 */
#include "platform/tween/RotationTween.h"

#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace tween {

void RotationTween::apply(glm::vec3 value) {
    transform().setLocalRotation(glm::quat(glm::radians(value)));
}

void RotationTween::registerType() {
    describeTween(engine::Registry::add<RotationTween>("RotationTween"));
}

} // namespace tween
