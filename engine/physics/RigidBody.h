#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks its entity as a body: its colliders, and those of entities below it without a body of their own,
// move together and report trigger contacts with any other collider. It may be added at run time.
// Bodies are moved by code (a kinematic body is one content says nothing else pushes); the collision
// world applies no forces. Safe from inside any hook.
class RigidBody : public Component {
public:
    static void registerType();

    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool isKinematic_ = false;
};

} // namespace engine
