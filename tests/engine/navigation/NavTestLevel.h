#pragma once

#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

namespace navtest {

// A 20 x 20 m floor (top at y = 0) split by a wall along z = 0 from x = -10 to x = 5, leaving a gap
// from x = 5 to the east edge; and a walkable 6 x 6 m island at x = 20 that no path reaches.
inline engine::NavGeometry walledLevel() {
    using engine::NavBox;
    using engine::NavSurfaceKind;
    engine::NavGeometry level;
    level.name = "Test level";
    level.boxes.push_back(NavBox{{0, -0.5f, 0}, {10, 0.5f, 10}});
    level.boxes.push_back(
        NavBox{{-2.5f, 1, 0}, {7.5f, 1, 0.25f}, glm::quat(1, 0, 0, 0), NavSurfaceKind::Obstacle});
    level.boxes.push_back(NavBox{{20, -0.5f, 0}, {3, 0.5f, 3}});
    return level;
}

inline bool insideWall(glm::vec3 p) {
    return p.x < 5.0f && p.z > -0.25f && p.z < 0.25f;
}

inline std::shared_ptr<engine::NavMesh> buildOrFail(const engine::NavGeometry& geometry,
                                                    const engine::NavBuildSettings& settings = {}) {
    engine::NavBuildResult result = engine::NavMesh::build(geometry, settings);
    EXPECT_TRUE(result) << result.error;
    return result.mesh;
}

} // namespace navtest
