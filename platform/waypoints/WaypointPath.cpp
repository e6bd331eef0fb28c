/*
 * Reads a route straight from the transform's children. A returned vector is a snapshot: moving,
 * adding or removing a child shows only in the next call. count() gives the number of waypoints
 * without building the positions.
 */
#include "platform/waypoints/WaypointPath.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace waypoints {

std::vector<glm::vec3> WaypointPath::points() const {
    std::vector<glm::vec3> out;
    out.reserve(transform().childCount());
    for (const engine::Transform* child : transform().children())
        out.push_back(child->position());
    return out;
}

std::size_t WaypointPath::count() const {
    return transform().childCount();
}

void WaypointPath::registerType() {
    static const bool done = (engine::Registry::add<WaypointPath>("WaypointPath"), true);
    (void)done;
}

} // namespace waypoints
