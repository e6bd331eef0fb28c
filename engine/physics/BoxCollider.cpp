/*
 * Exposes a box collider's size to content and copies it into the shape description on request;
 * setting it also reports the shape change.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Registry.h"

namespace engine {

void BoxCollider::registerType() {
    auto type = Registry::add<BoxCollider>("BoxCollider");
    addCommonFields(type);
    type.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider::describeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Box;
    desc.size = size_;
}

} // namespace engine
