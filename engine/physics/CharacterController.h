#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule that moves its entity by explicit motions, sliding along walls, stepping onto
// ledges up to stepOffset and standing on ground no steeper than slopeLimit. It is its entity's body and
// a collider like any other (queries find it, triggers report it); triggers never block it. Gravity and
// input are the caller's: pass the whole motion of the step. [Units: metres, degrees, seconds]
class CharacterController : public Collider {
public:
    static void registerType();

    // Moves the entity by `motion` as far as the world lets it and returns the CollisionFlag bits of
    // what it touched. Nothing moves while the controller is disabled. Safe from inside any hook.
    std::uint8_t move(glm::vec3 motion);

    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    std::uint8_t collisionFlags() const { return flags_; }
    // Distance actually moved by the last move, over the frame time of that move. [Units: m/s]
    glm::vec3 velocity() const { return velocity_; }

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; } // [Limit: 0..90]
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float metres) { stepOffset_ = metres; } // [Limit: >= 0]
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float metres) { skinWidth_ = metres; } // [Limit: > 0]

protected:
    void describeShape(ColliderDesc& desc) const override;
    void onEnable() override;
    void onDisable() override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.02f;
    std::uint8_t flags_ = CollidedNone;
    glm::vec3 velocity_{0.0f};
};

} // namespace engine
