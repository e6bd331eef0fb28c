#pragma once

namespace waypoints {

// Registers the waypoint-path package's component types, "WaypointPath" and "splineMove". Program
// wiring: every module that uses the package may call it; calls after the first do nothing.
void registerWaypoints();

} // namespace waypoints
