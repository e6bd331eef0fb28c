#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {

// What a pointer handler is told. [Units: screen px, origin bottom-left, y up]
struct PointerEvent {
    int pointerId = 0;             // a touch's finger id, or PointerEvent::Mouse
    glm::vec2 position{0.0f};      // where the pointer is now
    glm::vec2 delta{0.0f};         // movement since the pointer's previous event
    glm::vec2 pressPosition{0.0f}; // where it went down
    Ref<Entity> pressed;           // the topmost element hit when it went down
    Ref<Entity> dragged;           // the element a running drag moves (the one with the drag handler)
    Ref<Entity> hit;               // the topmost element under the pointer now
    bool dragging = false;

    static constexpr int Mouse = -1;
};

} // namespace engine
