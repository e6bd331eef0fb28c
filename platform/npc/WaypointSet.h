#pragma once

#include "engine/core/Fields.h"

#include <glm/glm.hpp>
#include <vector>

namespace npc {

// A stored patrol route: world positions in patrol order. [Units: metres]
struct WaypointSet {
    std::vector<glm::vec3> points;

    static void describe(engine::Fields<WaypointSet>& f) { f("points", &WaypointSet::points); }
};

} // namespace npc
