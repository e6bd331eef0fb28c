/*
 * Holds one process-wide list of wire spheres that grows with each recording until clear or an
 * engine reset empties it.
 */
#include "game/ai/GizmoRecorder.h"

#include "engine/core/Reset.h"

namespace {
std::vector<GizmoRecorder::WireSphere> recorded;
const bool gizmoRecorderRegistered = (engine::Reset::add([] { recorded.clear(); }), true);
} // namespace

void GizmoRecorder::wireSphere(std::string owner, glm::vec3 centre, float radius, glm::vec4 colour) {
    (void)gizmoRecorderRegistered;
    recorded.push_back({std::move(owner), centre, radius, colour});
}

// Returns the live list, not a copy; later recording or clearing changes it.
const std::vector<GizmoRecorder::WireSphere>& GizmoRecorder::spheres() {
    return recorded;
}

void GizmoRecorder::clear() {
    recorded.clear();
}
