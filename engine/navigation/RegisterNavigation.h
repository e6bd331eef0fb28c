#pragma once

namespace engine {

// Registers the navigation component types: NavSurface, NavSceneSettings and NavAgent. Idempotent. The
// program also adds SceneNavigation::sceneLoaded as a scene load step, so a scene's navmesh is built when
// it loads.
void registerNavigation();

} // namespace engine
