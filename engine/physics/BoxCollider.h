#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box around `center`, `size` across in the entity's local frame (before the entity's scale).
class BoxCollider : public Collider {
public:
    static void registerType();

    glm::vec3 size() const { return size_; } // full extents; negative values count as their magnitude
    void setSize(glm::vec3 size);

protected:
    void describeShape(ColliderDesc& desc) const override;

private:
    glm::vec3 size_{1.0f};
};

} // namespace engine
