#pragma once

#include "engine/navigation/NavMesh.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class NavAgent;
class NavCrowd;

// The navmesh and the crowd of the running scene, built from the enabled NavSurface components in the
// world with the first enabled NavSceneSettings. Everything runs on the main thread; every call is safe
// from inside any hook or callback.
//
// Each frame, after scheduled calls and before late-frame hooks, the navigation step rebuilds the navmesh
// if surfaces changed, places the agents not yet on it, moves the crowd by the frame time and writes each
// agent's transform. A rebuild that fails logs an error naming the scene and keeps the previous navmesh.
class SceneNavigation {
public:
    static constexpr int crowdCapacity = 1024;

    // The scene load step: builds the navmesh for the scene loaded from `sceneFile` from what is in the
    // world now. A world with neither surfaces nor agents gets no navmesh. When they yield no navmesh,
    // logs an error naming the scene and returns false, and the world has no navmesh.
    static bool sceneLoaded(int buildIndex, const std::string& sceneFile);

    // The current navmesh, or nullptr. Kept alive by the holder past a rebuild.
    static std::shared_ptr<const NavMesh> mesh();
    static const std::string& sceneName();

    // Queries of the current navmesh (see NavMesh); nothing when there is none.
    static std::optional<glm::vec3> samplePosition(glm::vec3 point, float maxDistance,
                                                   int areaMask = NavMesh::allAreas);
    static std::optional<glm::vec3> randomPointInSphere(glm::vec3 centre, float radius,
                                                        int areaMask = NavMesh::allAreas);
    static std::optional<glm::vec3> randomPointInCircle(glm::vec3 centre, float radius,
                                                        int areaMask = NavMesh::allAreas);

    // Called by surfaces and settings when they change: the navmesh is rebuilt at the next step.
    static void markGeometryChanged();

    // One navigation step of `dt` seconds of game time. Installed as a frame system on first use; tests
    // may call it directly. [Limit: dt >= 0]
    static void step(float dt);

private:
    friend class NavAgent;
    // The crowd of the current navmesh, or nullptr.
    static NavCrowd* crowd();
    static void addAgent(NavAgent& agent);
    static void removeAgent(NavAgent& agent);
    static bool rebuild(bool keepOldOnFailure);
};

} // namespace engine
