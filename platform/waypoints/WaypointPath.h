#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace waypoints {

// A named route: the object's children, in child order, are its waypoints. The name of the object is the
// route's name. Holds no state of its own; the children are read each time they are asked for.
class WaypointPath : public engine::Component {
public:
    static void registerType();

    // World positions of the children, in order. Empty when it has none.
    std::vector<glm::vec3> points() const;
    std::size_t count() const;
};

} // namespace waypoints
