#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center`; the entity's largest scale axis scales it.
class SphereCollider : public Collider {
public:
    static void registerType();

    float radius() const { return radius_; } // [Limit: >= 0; below counts as 0]
    void setRadius(float radius);

protected:
    void describeShape(ColliderDesc& desc) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
