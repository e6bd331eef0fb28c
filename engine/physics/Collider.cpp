/*
 * Connects collider components to the collision world. Enabling and disabling go through
 * Physics::attach and detach, which set and clear the id; while it is set, setters send the
 * changed shape on through shapeChanged().
 */
#include "engine/physics/Collider.h"

#include "engine/core/Entity.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void Collider::setCenter(glm::vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without an id there is nothing to update: attach() describes the collider afresh when it is
    // enabled.
    if (!id_.isNull())
        Physics::reshape(*this);
}

WorldShape Collider::worldShape() const {
    return WorldShape::make(describe(), pose());
}

// Disabled bodies are passed over, so an active one further up can be found.
RigidBody* Collider::attachedRigidBody() const {
    for (const Entity* e = &entity(); e;
         e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr)
        if (auto* body = e->getComponent<RigidBody>(); body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

ColliderDesc Collider::describe() const {
    ColliderDesc d;
    describeShape(d);
    // Written after describeShape(), so the common fields win over whatever the shape set.
    d.center = center_;
    d.isTrigger = isTrigger_;
    d.layer = entity().layer();
    d.user = const_cast<Collider*>(this);
    Physics::describeBody(entity(), d);
    return d;
}

Pose Collider::pose() const {
    const Transform& t = transform();
    return Pose{t.position(), t.rotation(), t.lossyScale()};
}

void Collider::onEnable() {
    Physics::attach(*this);
}
void Collider::onDisable() {
    Physics::detach(*this);
}

} // namespace engine
