/*
 * Supplies the sphere's part of a collider description and signals shapeChanged() when the radius
 * is set.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void SphereCollider::registerType() {
    auto type = Registry::add<SphereCollider>("SphereCollider");
    addCommonFields(type);
    type.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::describeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Sphere;
    // Passed on as it is; WorldShape::make() counts a negative radius as 0.
    desc.radius = radius_;
}

} // namespace engine
