/*
 * Holds the navmesh build values of a scene as registered fields and hands them out as one
 * NavBuildSettings. Changing them through setSettings, like enabling or disabling the component,
 * tells SceneNavigation that its geometry changed.
 */
#include "engine/navigation/NavSceneSettings.h"

#include "engine/core/Registry.h"
#include "engine/navigation/SceneNavigation.h"

namespace engine {

void NavSceneSettings::registerType() {
    Registry::add<NavSceneSettings>("NavSceneSettings")
        .field("cellSize", &NavSceneSettings::cellSize_)
        .field("cellHeight", &NavSceneSettings::cellHeight_)
        .field("agentRadius", &NavSceneSettings::agentRadius_)
        .field("agentHeight", &NavSceneSettings::agentHeight_)
        .field("maxClimb", &NavSceneSettings::maxClimb_)
        .field("maxSlope", &NavSceneSettings::maxSlope_)
        .field("minRegionArea", &NavSceneSettings::minRegionArea_);
}

NavBuildSettings NavSceneSettings::settings() const {
    // Filled by position, so this order must match the members of NavBuildSettings; all are
    // floats, so a swapped pair would still compile.
    return {cellSize_, cellHeight_, agentRadius_, agentHeight_, maxClimb_, maxSlope_, minRegionArea_};
}

void NavSceneSettings::setSettings(const NavBuildSettings& s) {
    cellSize_ = s.cellSize;
    cellHeight_ = s.cellHeight;
    agentRadius_ = s.agentRadius;
    agentHeight_ = s.agentHeight;
    maxClimb_ = s.maxClimb;
    maxSlope_ = s.maxSlope;
    minRegionArea_ = s.minRegionArea;
    // Marked even when the new values equal the old ones.
    SceneNavigation::markGeometryChanged();
}

void NavSceneSettings::onEnable() {
    SceneNavigation::markGeometryChanged();
}
void NavSceneSettings::onDisable() {
    SceneNavigation::markGeometryChanged();
}

} // namespace engine
