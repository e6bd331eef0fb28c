#pragma once

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

// The agent size and voxel settings the scene's navmesh is built for; the first enabled one in the world
// counts, and a scene without one uses the defaults of NavBuildSettings. Content fields have the names of
// NavBuildSettings' members. Enabling, disabling or changing it rebuilds the navmesh at the next
// navigation step. Safe to change from inside any hook or callback. [Units: metres, degrees, m²]
class NavSceneSettings : public Component {
public:
    static void registerType();

    NavBuildSettings settings() const;
    void setSettings(const NavBuildSettings& settings);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float cellSize_ = NavBuildSettings{}.cellSize;
    float cellHeight_ = NavBuildSettings{}.cellHeight;
    float agentRadius_ = NavBuildSettings{}.agentRadius;
    float agentHeight_ = NavBuildSettings{}.agentHeight;
    float maxClimb_ = NavBuildSettings{}.maxClimb;
    float maxSlope_ = NavBuildSettings{}.maxSlope;
    float minRegionArea_ = NavBuildSettings{}.minRegionArea;
};

} // namespace engine
