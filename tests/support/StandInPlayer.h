#pragma once

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"

#include <glm/vec3.hpp>

// The player as guards see it: an object tagged "Player" on `layer` with a 0.4 m by 1.8 m capsule.
inline engine::Entity& standInPlayer(engine::World& world, glm::vec3 at, int layer) {
    engine::Entity& e = world.createEntity("Player");
    e.setTag("Player");
    e.setLayer(layer);
    e.transform().setPosition(at);
    auto& capsule = e.addComponent<engine::CharacterController>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.8f);
    return e;
}
