#pragma once

#include "app/window/SceneView.h"

#include <string>

namespace engine {
class Camera;
class Entity;
} // namespace engine

namespace app {

// The F1 debug overlay (Dear ImGui): frames per second and frame time, the last 40 trace lines, the
// object tree with each component's content fields and their values, guard states with their gizmo spheres
// drawn over the 3D view, the switch for the navmesh (which the 3D view draws), the time scale, pause and
// single step. It reads the world; only its time-scale control and pause change how the world runs. Draws
// inside an ImGui frame; main thread only.
class DebugOverlay {
public:
    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    bool paused() const { return paused_; }
    // Whether the 3D view shows the navmesh: the overlay is shown with its navmesh switch on.
    bool navMeshShown() const { return shown_ && showNavMesh_; }
    // True once for each press of the step button.
    bool takeSingleStep();

    void draw(const engine::Camera* camera, const SceneView::Instances& instances);

private:
    void tree(const engine::Entity& entity);
    void gizmos(const engine::Camera& camera);

    bool shown_ = false;
    bool paused_ = false;
    int steps_ = 0;
    std::string selected_; // world path of the guard whose gizmos show
    bool showNavMesh_ = true;
};

} // namespace app
