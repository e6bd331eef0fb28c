#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class RigidBody;
template <class T>
class ComponentType;

// A collision volume on its entity, placed by the entity's transform (scale included) and on the
// entity's layer. It takes part in queries and trigger contacts while enabled; a trigger volume reports
// contacts and blocks nothing. It belongs to the body on its entity or the nearest ancestor with a
// RigidBody or CharacterController, if any: colliders of one body never report contacts with each other.
// The entity's layer is read when the collider is enabled, changed or moved. [Units: metres]
class Collider : public Component {
public:
    glm::vec3 center() const { return center_; } // in the entity's local frame
    void setCenter(glm::vec3 center);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The collision world's id while enabled; null otherwise.
    ColliderId colliderId() const { return id_; }
    // The volume in the world at the entity's current pose.
    WorldShape worldShape() const;
    // The rigid body this collider belongs to, or nullptr (none, or a character controller's).
    RigidBody* attachedRigidBody() const;

protected:
    Collider() = default;
    // The shape part of the description: shape kind and its dimensions.
    virtual void describeShape(ColliderDesc& desc) const = 0;
    // For setters of shape fields: the world takes the new shape at once.
    void shapeChanged();
    // The content fields every collider has: "center" and "isTrigger".
    template <class T>
    static void addCommonFields(ComponentType<T>& type) {
        type.field("center", static_cast<glm::vec3 T::*>(&T::center_))
            .field("isTrigger", static_cast<bool T::*>(&T::isTrigger_));
    }

    void onEnable() override;
    void onDisable() override;

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;

private:
    friend class Physics;
    ColliderDesc describe() const;
    Pose pose() const;

    ColliderId id_;
    std::uint64_t syncStamp_ = 0; // the last sync that placed it
};

} // namespace engine
