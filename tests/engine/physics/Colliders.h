/*
 * Builds collider descriptions and poses as plain values, so a test can write a shape and its
 * placement in one expression. The wrappers take a description by copy, change it and hand it
 * back, so they nest around the shape builders.
 */
#pragma once

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsTypes.h"

#include <stdexcept>
#include <string>

// Small builders shared by the physics tests.
namespace engine::testing {

inline ColliderDesc box(glm::vec3 size, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.layer = layer;
    return d;
}

inline ColliderDesc sphere(float radius, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.radius = radius;
    d.layer = layer;
    return d;
}

// The height counts both caps, and direction is an axis index (0 X, 1 Y, 2 Z): radius 0.5 and
// height 3 put the cap centres 1 either side of the middle.
inline ColliderDesc capsule(float radius, float height, int direction = 1) {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

inline ColliderDesc trigger(ColliderDesc d, BodyType body = BodyType::None) {
    d.isTrigger = true;
    d.body = body;
    return d;
}

inline ColliderDesc withBody(ColliderDesc d, BodyType body) {
    d.body = body;
    return d;
}

inline Pose at(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
               glm::vec3 scale = glm::vec3(1)) {
    return Pose{position, rotation, scale};
}

inline glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

struct AssertionFailed : std::logic_error {
    using std::logic_error::logic_error;
};

// Turns engine assertions into exceptions for the length of a test.
class ThrowingAsserts {
public:
    ThrowingAsserts() : previous_(setAssertHandler(&raise)) {}
    ~ThrowingAsserts() { setAssertHandler(previous_); }
    // Not copyable: a second object would put the previous handler back while the first still
    // needs its own.
    ThrowingAsserts(const ThrowingAsserts&) = delete;
    ThrowingAsserts& operator=(const ThrowingAsserts&) = delete;

private:
    // Throwing leaves the engine call at the failed assertion, so nothing after it runs.
    static void raise(std::string_view, std::string_view message, const char*, int) {
        throw AssertionFailed(std::string(message));
    }
    AssertHandler previous_;
};

} // namespace engine::testing
