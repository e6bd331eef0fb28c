/*
 * Writes the tweened vector as local scale; timing and content fields come from Tween.
 */
#include "platform/tween/ScaleTween.h"

#include "engine/core/Transform.h"

namespace tween {

void ScaleTween::apply(glm::vec3 value) {
    transform().setLocalScale(value);
}

void ScaleTween::registerType() {
    describeTween(engine::Registry::add<ScaleTween>("ScaleTween"));
}

} // namespace tween
