#pragma once

#include "engine/core/Fields.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {

// How a renderer looks: a small data asset of the content ("Materials/StatusOkay"), shared by every
// renderer that names it. The view draws renderers in `color` (RGBA, 0..1 each).
struct Material {
    std::string name;
    glm::vec4 color{1.0f};

    static void describe(Fields<Material>& f) { f("name", &Material::name)("color", &Material::color); }
};

} // namespace engine
