#pragma once

#include "engine/core/Component.h"

#include <cstddef>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace engine {

// A 2D collider on a canvas element. Its shape sits on the element's laid-out box, moved by `offset`
// (canvas px, scaled as the element is), and turns with the z rotation of the element and of every
// ancestor, each about its own pivot (layout itself ignores rotation). Positive z turns counter-clockwise
// on the screen (origin bottom-left, y up). Contacts follow the 3D rule: a pair reports only when one of
// the two is a trigger and one of the two objects carries a Rigidbody2D. Once per physics step the contact
// pass calls onTrigger2D on each side of a pair that began to touch, the trigger's side first (with the
// other's collider as argument), and traces "contact2d <trigger path> <other path>" (kind "physics").
// Colliders take part while enabled; one outside any canvas has no shape.
class Collider2D : public Component {
public:
    struct Shape {
        bool circle = false;
        glm::vec2 centre{0.0f};
        glm::vec2 axisX{1.0f, 0.0f}; // unit vectors of the box's sides
        glm::vec2 axisY{0.0f, 1.0f};
        glm::vec2 half{0.0f}; // half extents along the axes (box) [Units: screen px]
        float radius = 0;     // (circle) [Units: screen px]
    };

    bool isTrigger = false;
    glm::vec2 offset{0.0f}; // [Units: canvas px]

    // Where the shape is now; nothing outside a canvas.
    std::optional<Shape> screenShape() const;
    static bool overlap(const Shape& a, const Shape& b);

    // The enabled colliders, in the order they were enabled.
    static const std::vector<Collider2D*>& all();

    // Whether an enabled Rigidbody2D sits on this object (kept up to date by both).
    bool onBody() const { return onBody_; }

protected:
    Collider2D() = default;
    void onEnable() override;
    void onDisable() override;
    // The unturned shape about `centre`, given the element's box size and canvas-to-screen scale.
    virtual Shape localShape(glm::vec2 centre, glm::vec2 boxSize, float scale) const = 0;

private:
    friend class Rigidbody2D;
    bool onBody_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{0.0f}; // [Units: canvas px] 0: the element's size

    // "BoxCollider2D": isTrigger, offset, size.
    static void registerType();

protected:
    Shape localShape(glm::vec2 centre, glm::vec2 boxSize, float scale) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0; // [Units: canvas px] 0: half the element's smaller side

    // "CircleCollider2D": isTrigger, offset, radius.
    static void registerType();

protected:
    Shape localShape(glm::vec2 centre, glm::vec2 boxSize, float scale) const override;
};

// Marks an object whose 2D colliders report contacts with triggers (kinematic: nothing moves it).
class Rigidbody2D : public Component {
public:
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void mark(bool on) const;
};

// The contact pass, run once per physics step once registerPhysics2D() installed it.
class Physics2D {
public:
    static void contactPass();
    // The pairs touching after the last pass.
    static std::size_t contactCount();
};

// Registers the 2D colliders and installs the contact pass. Idempotent.
void registerPhysics2D();

} // namespace engine
