/*
 * Builds the debug window each frame and projects recorded wire spheres onto the screen. One draw
 * call reads engine state, writes the time scale, and flips the pause, navmesh and step state that
 * the accessors report between frames. While a guard's path equals the stored selection, its gizmo
 * callbacks run during the list and may fill GizmoRecorder. The spheres held there are turned into
 * lines after the window ends, then cleared, so callbacks have to run before that last step.
 */
#include "app/window/DebugOverlay.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/GizmoRecorder.h"
#include "game/audio/EnemyNearAudio.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace app {

namespace {
const char* stateName(EnemyAI::State s) {
    // Indexed by the enum's integer value, so the order here has to follow the enum. A value
    // outside 0 to 5 gives "?" instead of reading past the array.
    static const char* names[] = {"None", "Wander", "Flee", "Chase", "Attack", "Die"};
    const int i = int(s);
    return i >= 0 && i < 6 ? names[i] : "?";
}

// Climbs from the entity to its root, putting each parent's name in front: a Guard under Level
// gives "Level/Guard". Siblings of the same name share a path, so selecting one selects both.
std::string pathOf(const engine::Entity& entity) {
    std::string path = entity.name();
    for (const engine::Transform* t = entity.transform().parent(); t; t = t->parent())
        path = t->entity().name() + "/" + path;
    return path;
}

ImU32 overlayColour(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
} // namespace

// Uses up one queued press per call, so three presses between calls allow three steps, one for
// each call that follows.
bool DebugOverlay::takeSingleStep() {
    if (steps_ == 0)
        return false;
    --steps_;
    return true;
}

void DebugOverlay::tree(const engine::Entity& entity) {
    // The entity's address is the node's ID, so entities with equal names open and close
    // separately. TreePop is due only when TreeNode returned true, hence the early return.
    const bool open = ImGui::TreeNode(&entity, "%s%s", entity.name().c_str(),
                                      entity.activeInHierarchy() ? "" : " (inactive)");
    if (!open)
        return;
    for (const auto& c : entity.components()) {
        const engine::ComponentInfo* info = engine::Registry::of(*c);
        if (!info) {
            ImGui::BulletText("(unregistered component)");
            continue;
        }
        if (ImGui::TreeNode(c.get(), "%s%s", info->name.c_str(),
                            c->isActiveAndEnabled() ? "" : " (disabled)")) {
            for (const engine::FieldInfo& f : info->fields)
                ImGui::BulletText("%s: %s", f.name.c_str(), f.text(*c).c_str());
            ImGui::TreePop();
        }
    }
    // Reached only for an open node, so closed branches cost neither recursion nor field
    // formatting.
    for (const engine::Transform* child : entity.transform().children())
        tree(child->entity());
    ImGui::TreePop();
}

void DebugOverlay::gizmos(const engine::Camera& camera) {
    const float height = float(engine::Screen::height());
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (const GizmoRecorder::WireSphere& s : GizmoRecorder::spheres()) {
        // Three great circles, as an editor draws a wire sphere.
        for (int plane = 0; plane < 3; ++plane) {
            constexpr int segments = 48;
            ImVec2 points[segments];
            int count = 0;
            for (int i = 0; i < segments; ++i) {
                const float a = 2.0f * float(M_PI) * float(i) / float(segments);
                glm::vec3 offset{0.0f};
                // The circle lies in axis `plane` and the next one, wrapping round: 0 gives x and
                // y, 1 gives y and z, 2 gives z and x.
                offset[plane] = std::cos(a) * s.radius;
                offset[(plane + 1) % 3] = std::sin(a) * s.radius;
                const engine::Camera::ScreenPoint p = camera.worldToScreenPoint(s.centre + offset);
                if (p.inFront)
                    points[count++] = ImVec2(p.position.x, height - p.position.y);
            }
            // A circle with even one point behind the camera is left out whole, since closing the
            // remaining points would draw a false chord.
            if (count == segments)
                list->AddPolyline(points, count, overlayColour(s.colour), ImDrawFlags_Closed, 1.5f);
        }
    }
    GizmoRecorder::clear();
}

void DebugOverlay::draw(const engine::Camera* camera, const SceneView::Instances& instances) {
    // Hidden, the overlay runs no gizmo callbacks and leaves the recorder untouched.
    if (!shown_)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
    ImGui::Begin("Debug (F1)");
    // The lower bound keeps the division finite while ImGui still reports a rate of zero.
    ImGui::Text("%.1f frames/s, %.2f ms a frame", double(io.Framerate),
                double(1000.0f / std::max(io.Framerate, 0.001f)));
    ImGui::Text("game time %.3f s, frame %lld", engine::Time::time(),
                static_cast<long long>(engine::Time::frameCount()));
    ImGui::Text("shapes: %zu boxes, %zu spheres, %zu capsules", instances[SceneView::Box].size(),
                instances[SceneView::Sphere].size(), instances[SceneView::Capsule].size());
    float scale = engine::Time::timeScale();
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f))
        engine::Time::setTimeScale(scale);
    ImGui::Checkbox("pause", &paused_);
    ImGui::SameLine();
    ImGui::Checkbox("navmesh", &showNavMesh_);
    ImGui::SameLine();
    // The button is tested first so that it is drawn whether paused or not; a press counts only
    // while paused.
    if (ImGui::Button("step") && paused_)
        ++steps_;

    if (ImGui::CollapsingHeader("Trace", ImGuiTreeNodeFlags_DefaultOpen)) {
        const auto& lines = engine::Trace::lines();
        // With 100 lines this starts at 60; with 40 or fewer it starts at 0, so the unsigned
        // subtraction cannot wrap.
        const std::size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
        ImGui::BeginChild("trace", ImVec2(0, 180), true);
        for (std::size_t i = from; i < lines.size(); ++i)
            ImGui::TextUnformatted(lines[i].c_str());
        // Follows the newest line unless scrolled up to read.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f)
            ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Guards", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (EnemyAI* guard : engine::World::get().findObjectsOfType<EnemyAI>()) {
            const std::string path = pathOf(guard->entity());
            const bool chosen = path == selected_;
            // Clicking the chosen row clears the selection; clicking another replaces it.
            if (ImGui::Selectable((path + ": " + stateName(guard->currentState)).c_str(), chosen))
                selected_ = chosen ? std::string() : path;
            // Compares again instead of using `chosen`, because the click just above may have
            // changed the selection in this same frame.
            if (path == selected_) {
                guard->OnDrawGizmosSelected();
                if (const EnemyNearAudio* music = guard->entity().getComponent<EnemyNearAudio>())
                    music->OnDrawGizmosSelected();
            }
        }
        // Guards of the NPC package carry the proximity music without an EnemyAI.
        for (EnemyNearAudio* music : engine::World::get().findObjectsOfType<EnemyNearAudio>()) {
            // These were already listed by the loop above, which also draws their music gizmos.
            if (music->entity().getComponent<EnemyAI>())
                continue;
            const std::string path = pathOf(music->entity());
            const bool chosen = path == selected_;
            if (ImGui::Selectable((path + ": " + (music->isDetected ? "player near" : "watching")).c_str(),
                                  chosen))
                selected_ = chosen ? std::string() : path;
            if (path == selected_)
                music->OnDrawGizmosSelected();
        }
    }
    if (ImGui::CollapsingHeader("Objects")) {
        for (engine::Entity* root : engine::World::get().roots())
            tree(*root);
    }
    ImGui::End();
    if (camera)
        gizmos(*camera);
    else
        GizmoRecorder::clear();
}

} // namespace app
