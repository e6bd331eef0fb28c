#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace characters {

class CharacterBuilder;

// The root of a crowd character template, as the model pack's builders read it. `outfit` holds the
// outfit slots: each child of it is a slot, and each child of a slot an alternative part, of which the
// builder shows one. `body` says which builder the template is made for. While walking, the character
// moves along its heading at `walkSpeed` every frame, standing in for the walk clip's root motion.
// Give the template a collider and a kinematic RigidBody so that trigger volumes report it.
// [Units: walkSpeed m/s, >= 0]
class CrowdCharacter : public engine::Component {
public:
    enum class Body { Girl, Boy };

    engine::Ref<engine::Entity> outfit;
    Body body = Body::Girl;
    float walkSpeed = 1.2f;

    bool prepared() const { return prepared_; }
    bool walking() const { return walking_; }
    bool finalised() const { return finalised_; }

    // "CrowdCharacter": outfit, body (Girl, Boy), walkSpeed.
    static void registerType();

    CrowdCharacter() { wantHooks(engine::HookUpdate); }

protected:
    void onUpdate() override;

private:
    friend class CharacterBuilder;
    bool prepared_ = false;
    bool walking_ = false;
    bool finalised_ = false;
};

} // namespace characters
