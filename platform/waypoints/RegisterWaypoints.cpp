#include "platform/waypoints/RegisterWaypoints.h"

#include "platform/waypoints/WaypointPath.h"
#include "platform/waypoints/splineMove.h"

namespace waypoints {

void registerWaypoints() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        WaypointPath::registerType();
        splineMove::registerType();
        return true;
    }();
    (void)done;
}

} // namespace waypoints
