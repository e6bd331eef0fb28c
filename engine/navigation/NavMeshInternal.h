#pragma once

#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <optional>

namespace engine {

// A point on the navmesh and the polygon it lies on.
struct NavMeshPoint {
    dtPolyRef polygon = 0;
    glm::vec3 position{0.0f};
};

// Detour's filter for an area mask: polygon flags carry bit `area` of their area.
dtQueryFilter navAreaFilter(int areaMask);

inline glm::vec3 toVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

struct NavMesh::Impl {
    std::string name;
    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    int polygons = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    // Euclidean nearest point within `maxDistance`.
    std::optional<NavMeshPoint> nearest(glm::vec3 point, float maxDistance,
                                        const dtQueryFilter& filter) const;
    // Widens the search until it covers the whole mesh.
    std::optional<NavMeshPoint> nearestAnywhere(glm::vec3 point, const dtQueryFilter& filter) const;
};

} // namespace engine
