/*
 * Turns the listed wheels by the same step each frame while isMoving is set; stopping leaves them
 * at the angle they reached.
 */
#include "game/puzzles/MoveCarTires.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

#include <glm/gtc/quaternion.hpp>

void MoveCarTires::onUpdate() {
    if (!isMoving)
        return;
    // Scaling by frame time keeps the speed independent of frame rate: 360 degrees per second over
    // 0.02 s gives 7.2 degrees.
    const glm::quat turn =
        glm::angleAxis(glm::radians(rotationSpeed * engine::Time::deltaTime()), glm::vec3(1, 0, 0));
    for (const engine::Ref<engine::Entity>& tire : tires)
        if (engine::Entity* t = tire.get())
            t->transform().setLocalRotation(t->transform().localRotation() * turn);
}

void MoveCarTires::registerType() {
    engine::Registry::add<MoveCarTires>("MoveCarTires")
        .field("tires", &MoveCarTires::tires)
        .field("rotationSpeed", &MoveCarTires::rotationSpeed)
        .field("isMoving", &MoveCarTires::isMoving)
        .operation("Movetyres", &MoveCarTires::Movetyres)
        .operation("Stoptyres", &MoveCarTires::Stoptyres);
}
