#pragma once

#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle on the screen. [Units: screen pixels, origin bottom-left, y up]
struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    // Edges included.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // The point in 0..1 of the box, from the bottom-left corner (0 for an empty extent).
    glm::vec2 normalised(glm::vec2 p) const {
        glm::vec2 s = size();
        return {s.x > 0 ? (p.x - min.x) / s.x : 0.0f, s.y > 0 ? (p.y - min.y) / s.y : 0.0f};
    }
};

} // namespace engine
