#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// An outline drawn around its element's graphic while the component is enabled (a selected store cell).
class UiOutline : public Component {
public:
    glm::vec4 color() const { return color_; } // RGBA 0..1, default half-transparent black
    void setColor(glm::vec4 color) { color_ = color; }
    glm::vec2 distance() const { return distance_; } // [Units: canvas px] default (1, -1)
    void setDistance(glm::vec2 distance) { distance_ = distance; }

    static void registerType();

private:
    glm::vec4 color_{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 distance_{1.0f, -1.0f};
};

} // namespace engine
