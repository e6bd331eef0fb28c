/*
 * Moves a capsule through the physics world on request and keeps the resulting flags and velocity.
 * move() cleans up the settings, lets the world's character mover find the end position, then
 * writes that to the transform. Enabling and disabling also tell Physics that the bodies around
 * the entity changed.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps settings from content inside what the mover accepts.
constexpr float kSmallestSkin = 1e-3f;
} // namespace

void CharacterController::registerType() {
    auto type = Registry::add<CharacterController>("CharacterController");
    addCommonFields(type);
    type.field("radius", &CharacterController::radius_)
        .field("height", &CharacterController::height_)
        .field("slopeLimit", &CharacterController::slopeLimit_)
        .field("stepOffset", &CharacterController::stepOffset_)
        .field("skinWidth", &CharacterController::skinWidth_);
}

void CharacterController::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CharacterController::describeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Capsule;
    desc.radius = radius_;
    desc.height = height_;
    // Fixed to the Y axis, whatever the content says.
    desc.direction = 1;
}

// The controller is its entity's body: colliders on and below the entity belong to it.
void CharacterController::onEnable() {
    Collider::onEnable();
    Physics::bodiesChanged(entity());
}

void CharacterController::onDisable() {
    Collider::onDisable();
    Physics::bodiesChanged(entity());
}

std::uint8_t CharacterController::move(glm::vec3 motion) {
    // Without a collider nothing moves, and the flags of the last move are returned again.
    if (colliderId().isNull())
        return flags_;
    Physics::sync();
    CharacterSettings settings;
    // Example: a slope limit of 120 becomes 90, a step offset of -1 becomes 0 and a skin width of
    // 0 becomes 0.001.
    settings.slopeLimit = std::clamp(slopeLimit_, 0.0f, 90.0f);
    settings.stepOffset = std::max(stepOffset_, 0.0f);
    settings.skinWidth = std::max(skinWidth_, kSmallestSkin);
    glm::vec3 before = transform().position();
    MoveResult result = Physics::world().moveCharacter(colliderId(), motion, settings);
    transform().setPosition(result.position);
    flags_ = result.flags;
    float dt = Time::deltaTime();
    // Velocity comes from the distance covered, not the motion asked for: 0.1 m in 0.02 s gives 5
    // m/s. A zero frame time gives zero instead of a division by zero.
    velocity_ = dt > 0 ? (result.position - before) / dt : glm::vec3(0.0f);
    return flags_;
}

} // namespace engine
