/*
 * Reads a capsule's radius, height and axis from content and hands them on as a shape description;
 * each setter also reports the change.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Assert.h"
#include "engine/core/Registry.h"

namespace engine {

bool Codec<CapsuleAxis>::read(const Value& v, CapsuleAxis& out, ReadContext* ctx) {
    static const char* names[] = {"X", "Y", "Z"};
    // The range is checked before narrowing to int, so a huge number cannot wrap into 0..2.
    if (v.isInt() && v.asInt() >= 0 && v.asInt() <= 2) {
        out.axis = int(v.asInt());
        return true;
    }
    // Names match exactly: "Z" gives axis 2, just as the number 2 does, while "z" or 3 falls
    // through to the error and leaves `out` untouched.
    if (v.isString())
        for (int i = 0; i < 3; ++i)
            if (v.asString() == names[i]) {
                out.axis = i;
                return true;
            }
    return detail::fail(ctx, v, "expected a capsule axis: 0, 1, 2, \"X\", \"Y\" or \"Z\"");
}

void CapsuleCollider::registerType() {
    auto type = Registry::add<CapsuleCollider>("CapsuleCollider");
    addCommonFields(type);
    type.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Content is range-checked in the codec; this guards callers in code.
    ENGINE_ASSERT(axis >= 0 && axis <= 2, "capsule direction must be 0 (X), 1 (Y) or 2 (Z)");
    direction_.axis = axis;
    shapeChanged();
}

void CapsuleCollider::describeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Capsule;
    desc.radius = radius_;
    desc.height = height_;
    desc.direction = direction_.axis;
}

} // namespace engine
