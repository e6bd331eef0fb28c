#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

// A point light on its entity's position. Its intensity changes freely every frame, so it is read with
// a scenario's `report` step, not traced. [Units: intensity 0.., colour RGBA 0..1, range metres]
class Light : public Component {
public:
    float intensity = 1.0f;
    glm::vec4 color{1.0f};
    float range = 10.0f;

    // "Light": intensity, color, range.
    static void registerType();
};

} // namespace engine
