/*
 * Holds the running scene's navmesh, crowd and agent list in one static State and drives them from
 * a frame system installed on first use. Loading a scene builds at once, while later surface
 * changes only raise a flag that the next step turns into a rebuild. Mesh and crowd are replaced
 * together, since the crowd is made for that mesh, and the live agents are moved over. Agents are
 * held by Ref, so those that no longer exist are passed over.
 */
#include "engine/navigation/SceneNavigation.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavSceneSettings.h"
#include "engine/navigation/NavSurface.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct State {
    std::string sceneName = "the running scene";
    std::shared_ptr<const NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
    std::vector<Ref<NavAgent>> agents; // enabled agents, in the order they were enabled
    std::vector<NavAgent*> stepping;   // the live ones, for step(); kept for its capacity
    bool geometryChanged = false;
};
State& state() {
    static State s;
    return s;
}
// Runs at static initialization and registers a reset that puts a fresh State in place, dropping
// mesh, crowd and agent list together.
const bool registered = (Reset::add([] { state() = State{}; }), true);

void install() {
    // The static's initializer runs once, so calling install() from several entry points adds a
    // single frame system.
    static const bool installed =
        (World::get().addSystem(FramePhase::AfterSequences, [] { SceneNavigation::step(Time::deltaTime()); }),
         true);
    (void)installed;
    (void)registered;
}

// Keeps the order findObjectsOfType() gives, which decides whose settings rebuild() uses: the
// first.
template <class T>
std::vector<T*> enabledInWorld() {
    std::vector<T*> found = World::get().findObjectsOfType<T>();
    std::erase_if(found, [](T* c) { return !c->isActiveAndEnabled(); });
    return found;
}

void liveAgents(std::vector<NavAgent*>& agents) {
    agents.clear();
    for (const Ref<NavAgent>& a : state().agents)
        if (NavAgent* agent = a.get())
            agents.push_back(agent);
}

std::vector<NavAgent*> liveAgents() {
    std::vector<NavAgent*> agents;
    liveAgents(agents);
    return agents;
}

} // namespace

// The name is stored first because rebuild() copies it into the geometry. Passing false means a
// failed build does not keep the previous scene's navmesh.
bool SceneNavigation::sceneLoaded(int, const std::string& sceneFile) {
    install();
    state().sceneName = sceneFile;
    return rebuild(false);
}

bool SceneNavigation::rebuild(bool keepOldOnFailure) {
    State& s = state();
    // Cleared before building, so a failed build is not repeated every step; the next change asks
    // again.
    s.geometryChanged = false;
    NavGeometry geometry;
    geometry.name = s.sceneName;
    for (NavSurface* surface : enabledInWorld<NavSurface>())
        for (const NavBox& box : surface->boxes())
            geometry.boxes.push_back(box);

    const std::vector<NavAgent*> agents = liveAgents();
    // Only a world with neither boxes nor agents succeeds without a build. Agents without surfaces
    // still go through it and get its result.
    if (geometry.boxes.empty() && agents.empty()) {
        s.crowd.reset();
        s.mesh.reset();
        return true;
    }

    const std::vector<NavSceneSettings*> settings = enabledInWorld<NavSceneSettings>();
    NavBuildResult built =
        NavMesh::build(geometry, settings.empty() ? NavBuildSettings{} : settings.front()->settings());
    if (!built)
        Log::error(built.error);
    if (!built && keepOldOnFailure)
        return false;
    // Agents join the new crowd (or none) afresh, from where they stand, with what was asked of them.
    for (NavAgent* agent : agents)
        agent->leaveCrowd(s.crowd.get());
    // The old crowd goes only after the agents have left it, as leaveCrowd() is handed its
    // pointer, which is null when there was none.
    s.crowd.reset();
    s.mesh = built.mesh;
    if (s.mesh) {
        s.crowd = std::make_unique<NavCrowd>(s.mesh, crowdCapacity);
        for (NavAgent* agent : agents)
            agent->place(*s.crowd, true);
    }
    return bool(built);
}

std::shared_ptr<const NavMesh> SceneNavigation::mesh() {
    return state().mesh;
}
const std::string& SceneNavigation::sceneName() {
    return state().sceneName;
}

std::optional<glm::vec3> SceneNavigation::samplePosition(glm::vec3 point, float maxDistance, int areaMask) {
    const auto& mesh = state().mesh;
    return mesh ? mesh->samplePosition(point, maxDistance, areaMask) : std::nullopt;
}

std::optional<glm::vec3> SceneNavigation::randomPointInSphere(glm::vec3 centre, float radius, int areaMask) {
    const auto& mesh = state().mesh;
    return mesh ? mesh->randomPointInSphere(centre, radius, areaMask) : std::nullopt;
}

std::optional<glm::vec3> SceneNavigation::randomPointInCircle(glm::vec3 centre, float radius, int areaMask) {
    const auto& mesh = state().mesh;
    return mesh ? mesh->randomPointInCircle(centre, radius, areaMask) : std::nullopt;
}

// Only raises the flag, so several changes in one frame cost one rebuild. install() makes sure
// there is a step to act on it.
void SceneNavigation::markGeometryChanged() {
    install();
    state().geometryChanged = true;
}

NavCrowd* SceneNavigation::crowd() {
    return state().crowd.get();
}

// With no crowd yet the agent just waits in the list; rebuild() or step() places it once there is
// one.
void SceneNavigation::addAgent(NavAgent& agent) {
    install();
    state().agents.emplace_back(agent);
    if (NavCrowd* current = crowd())
        agent.place(*current, false);
}

void SceneNavigation::removeAgent(NavAgent& agent) {
    // Also sweeps out refs whose agent no longer exists.
    std::erase_if(state().agents, [&](const Ref<NavAgent>& a) { return a.get() == &agent || !a; });
}

void SceneNavigation::step(float dt) {
    State& s = state();
    if (s.geometryChanged)
        rebuild(true);
    // Nothing called from here adds or removes agents.
    std::vector<NavAgent*>& agents = s.stepping;
    liveAgents(agents);
    // Read after the rebuild above, which may have replaced the crowd.
    NavCrowd* current = s.crowd.get();
    if (!current) {
        for (NavAgent* agent : agents)
            agent->reportUnplaced();
        return;
    }
    // Transforms are taken in before the crowd moves and written back after it. An agent still not
    // placed is skipped by the write below and tried again next step.
    for (NavAgent* agent : agents) {
        if (!agent->placed_)
            agent->place(*current, true);
        else
            agent->followTransform(*current);
    }
    current->update(dt);
    for (NavAgent* agent : agents)
        if (agent->placed_)
            agent->writeTransform(*current, dt);
}

} // namespace engine
