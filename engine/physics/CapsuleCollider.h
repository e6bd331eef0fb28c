#pragma once

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace engine {

// The axis of a capsule in its entity's local frame. Content writes 0, 1, 2 or "X", "Y", "Z".
struct CapsuleAxis {
    int axis = 1;
};

template <>
struct Codec<CapsuleAxis> {
    static bool read(const Value& v, CapsuleAxis& out, ReadContext* ctx);
};

// A capsule around `center`: `height` end to end along its axis, caps of `radius`. Below 2 * radius
// of height it is a ball. [Units: metres]
class CapsuleCollider : public Collider {
public:
    static void registerType();

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_.axis; } // 0 X, 1 Y, 2 Z
    void setDirection(int axis);                      // [Limit: 0..2]

protected:
    void describeShape(ColliderDesc& desc) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis direction_;
};

} // namespace engine
