#pragma once

// The guard benchmarks' shared layout and their direct side: guards on a grid of posts, each patrolling a
// triangle around its post, and the same patrol and detection work made straight on the collision world
// and the Detour crowd, with no components in between.

#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixedStep = 0.02f;
constexpr float kSpacing = 4.0f; // between the guards' posts [Units: metres]
constexpr float kDetection = 4.0f;
constexpr float kStopping = 0.3f;
constexpr float kReach = kStopping + 1.0f; // a waypoint counts as reached this close
constexpr int kGuardLayer = 9;
constexpr int kWarmUpFrames = 120;

// Guards on a square grid of posts, each patrolling a triangle around its post; the detection radius
// reaches the neighbours' colliders, so every query finds some.
struct Layout {
    explicit Layout(int guards) : side(int(std::ceil(std::sqrt(float(guards))))) {
        for (int i = 0; i < guards; ++i) {
            const glm::vec3 post{(float(i % side) - float(side - 1) / 2) * kSpacing, 0,
                                 (float(i / side) - float(side - 1) / 2) * kSpacing};
            posts.push_back(post);
            paths.push_back(
                {post + glm::vec3(-1, 0, -1), post + glm::vec3(1, 0, -1), post + glm::vec3(1, 0, 1)});
        }
    }
    float floorSize() const { return float(side) * kSpacing + 4.0f; }

    int side;
    std::vector<glm::vec3> posts;
    std::vector<std::array<glm::vec3, 3>> paths;
};

// The navmesh of the layout's floor, built directly from its box.
inline std::shared_ptr<engine::NavMesh> floorMesh(const Layout& layout) {
    engine::NavGeometry geometry;
    geometry.name = "Guards";
    geometry.boxes.push_back(
        engine::NavBox{{0, -0.5f, 0}, {layout.floorSize() / 2, 0.5f, layout.floorSize() / 2}});
    engine::NavBuildResult built = engine::NavMesh::build(geometry);
    if (!built)
        throw std::runtime_error(built.error);
    return built.mesh;
}

// One guard of the direct side: its capsule on the guard layer and its crowd agent.
struct DirectGuard {
    engine::NavAgentId agent;
    engine::ColliderId collider;
    int waypoint = 0;
};

// The floor's collider and a guard standing at each post, as the scene builds them; `tags` gets an
// "Untagged" entry for each collider slot, as entities carry them.
inline std::vector<DirectGuard> addDirectGuards(const Layout& layout, engine::PhysicsWorld& physics,
                                                engine::NavCrowd& crowd, std::vector<std::string>& tags) {
    engine::ColliderDesc floorDesc;
    floorDesc.size = {layout.floorSize(), 1, layout.floorSize()};
    physics.add(floorDesc, engine::Pose{{0, -0.5f, 0}});
    tags.assign(1, "Untagged");
    engine::NavAgentParams params;
    params.radius = 0.4f;
    params.height = 1.8f;
    params.speed = 1.5f;
    params.stoppingDistance = kStopping;
    std::vector<DirectGuard> list;
    for (const glm::vec3& post : layout.posts) {
        engine::ColliderDesc capsule;
        capsule.shape = engine::ColliderShape::Capsule;
        capsule.center = {0, 0.9f, 0};
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.layer = kGuardLayer;
        DirectGuard g;
        g.collider = physics.add(capsule, engine::Pose{post});
        tags.resize(std::max<std::size_t>(tags.size(), g.collider.index + 1), "Untagged");
        auto agent = crowd.addAgent(post, params);
        if (!agent)
            throw std::runtime_error("a guard is off the navmesh");
        g.agent = *agent;
        list.push_back(g);
    }
    return list;
}

// Seconds of one frame per guard, shown with a unit prefix ("3.1u" is 3.1 microseconds).
inline void report(benchmark::State& state, int guards) {
    state.counters["per_guard_frame"] = benchmark::Counter(
        double(guards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs `state` over frames of the direct work for `guards` guards. `everyFrame`: each guard sends its agent
// to its waypoint every frame; otherwise only when it reaches one.
inline void runDirectGuards(benchmark::State& state, int guards, bool everyFrame) {
    const Layout layout(guards);

    engine::NavCrowd crowd(floorMesh(layout), engine::SceneNavigation::crowdCapacity); // as the scene's crowd

    engine::PhysicsWorld physics;
    std::vector<std::string> tags;
    std::vector<DirectGuard> list = addDirectGuards(layout, physics, crowd, tags);
    for (std::size_t i = 0; i < list.size(); ++i)
        crowd.setDestination(list[i].agent, layout.paths[i][0]);

    std::vector<engine::ColliderId> found;
    const engine::QueryFilter everything;
    float accumulator = 0;
    std::size_t players = 0;
    auto frame = [&] {
        for (std::size_t i = 0; i < list.size(); ++i) {
            DirectGuard& g = list[i];
            const glm::vec3 at = crowd.position(g.agent);
            const auto& path = layout.paths[i];
            const bool reached = glm::distance(at, path[std::size_t(g.waypoint)]) <= kReach;
            if (reached)
                g.waypoint = (g.waypoint + 1) % 3;
            if (everyFrame || reached)
                crowd.setDestination(g.agent, path[std::size_t(g.waypoint)]);
            physics.overlapSphere(at, kDetection, everything, found);
            for (engine::ColliderId c : found)
                players += tags[c.index] == "Player";
        }
        crowd.update(kFrame);
        for (const DirectGuard& g : list)
            physics.setPose(g.collider, engine::Pose{crowd.position(g.agent)});
        for (accumulator += kFrame; accumulator >= kFixedStep; accumulator -= kFixedStep)
            physics.updateTriggers();
    };
    for (int f = 0; f < kWarmUpFrames; ++f)
        frame();

    for (auto _ : state)
        frame();
    benchmark::DoNotOptimize(players);
    report(state, guards);
}

} // namespace bench
