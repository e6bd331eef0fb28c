// N package guards (50, 200, 500) patrolling on one navmesh, each running its every-frame update: the patrol
// step (a distance test; the agent sent on when a waypoint is reached) and perception (an overlap sphere of
// the detection radius into a reused buffer, each collider's target rules checked), with the crowd moving
// them and the collision world following. Measured through the NPC-AI package's GuardController on the
// engine's components (one whole frame: hooks, navigation step, collider sync), and as the same calls made
// directly on the same layout: PhysicsWorld's overlap sphere, pose updates and trigger pass, and the Detour
// crowd through NavCrowd. Reports microseconds per guard per frame; goals: at most 1.3x the direct calls
// at 200 guards, and the cost per guard at 500 within 1.3x of the cost at 50.

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/npc/GuardController.h"
#include "platform/npc/RegisterNpc.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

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

// Seconds of one frame per guard, shown with a unit prefix ("3.1u" is 3.1 microseconds).
void report(benchmark::State& state, int guards) {
    state.counters["per_guard_frame"] = benchmark::Counter(
        double(guards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GuardsThroughPackage(benchmark::State& state) {
    const int guards = int(state.range(0));
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    npc::registerNpc();
    const Layout layout(guards);
    engine::World& world = engine::World::get();

    engine::Entity& floor = world.createEntity("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    const glm::vec3 floorSize{layout.floorSize(), 1, layout.floorSize()};
    floor.addComponent<engine::BoxCollider>().setSize(floorSize);
    floor.addComponent<engine::NavSurface>().setBox(glm::vec3(0.0f), floorSize);

    std::vector<engine::Entity*> points;
    for (int i = 0; i < guards; ++i) {
        engine::Entity& path = world.createEntity("Path" + std::to_string(i));
        for (const glm::vec3& p : layout.paths[std::size_t(i)]) {
            points.push_back(&world.createEntity("Waypoint", &path));
            points.back()->transform().setPosition(p);
        }
    }
    for (int i = 0; i < guards; ++i) {
        world.beginBatch();
        engine::Entity& e = world.createEntity("Guard" + std::to_string(i));
        e.setLayer(kGuardLayer);
        e.transform().setPosition(layout.posts[std::size_t(i)]);
        auto& agent = e.addComponent<engine::NavAgent>();
        agent.setRadius(0.4f);
        agent.setHeight(1.8f);
        agent.setStoppingDistance(kStopping);
        auto& capsule = e.addComponent<engine::CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        auto& g = e.addComponent<npc::GuardController>();
        g.detectionRadius = int(kDetection);
        g.fieldOfView = 120;
        g.walkSpeed = 1.5f;
        g.waypointReach = kReach - kStopping;
        g.wanderType = npc::GuardController::WanderType::Waypoint;
        for (int k = 0; k < 3; ++k)
            g.waypoints.emplace_back(*points[std::size_t(i * 3 + k)]);
        world.endBatch();
    }
    for (int f = 0; f < kWarmUpFrames; ++f)
        world.step(kFrame);

    for (auto _ : state)
        world.step(kFrame);
    report(state, guards);
    engine::Reset::all();
}
BENCHMARK(GuardsThroughPackage)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same work on the collision world and the crowd, with no components in between.
void GuardsDirect(benchmark::State& state) {
    const int guards = int(state.range(0));
    engine::Reset::all();
    const Layout layout(guards);

    engine::NavGeometry geometry;
    geometry.name = "Guards";
    geometry.boxes.push_back(
        engine::NavBox{{0, -0.5f, 0}, {layout.floorSize() / 2, 0.5f, layout.floorSize() / 2}});
    engine::NavBuildResult built = engine::NavMesh::build(geometry);
    if (!built)
        throw std::runtime_error(built.error);
    engine::NavCrowd crowd(built.mesh, engine::SceneNavigation::crowdCapacity); // as the scene's crowd

    engine::PhysicsWorld physics;
    engine::ColliderDesc floorDesc;
    floorDesc.size = {layout.floorSize(), 1, layout.floorSize()};
    physics.add(floorDesc, engine::Pose{{0, -0.5f, 0}});
    std::vector<std::string> tags(1, "Untagged"); // by collider slot, as entities carry them

    struct Guard {
        engine::NavAgentId agent;
        engine::ColliderId collider;
        int waypoint = 0;
    };
    std::vector<Guard> list;
    engine::NavAgentParams params;
    params.radius = 0.4f;
    params.height = 1.8f;
    params.speed = 1.5f;
    params.stoppingDistance = kStopping;
    for (int i = 0; i < guards; ++i) {
        engine::ColliderDesc capsule;
        capsule.shape = engine::ColliderShape::Capsule;
        capsule.center = {0, 0.9f, 0};
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.layer = kGuardLayer;
        Guard g;
        g.collider = physics.add(capsule, engine::Pose{layout.posts[std::size_t(i)]});
        tags.resize(std::max<std::size_t>(tags.size(), g.collider.index + 1), "Untagged");
        auto agent = crowd.addAgent(layout.posts[std::size_t(i)], params);
        if (!agent)
            throw std::runtime_error("a guard is off the navmesh");
        g.agent = *agent;
        crowd.setDestination(g.agent, layout.paths[std::size_t(i)][0]);
        list.push_back(g);
    }

    std::vector<engine::ColliderId> found;
    const engine::QueryFilter everything;
    float accumulator = 0;
    std::size_t players = 0;
    auto frame = [&] {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Guard& g = list[i];
            const glm::vec3 at = crowd.position(g.agent);
            const auto& path = layout.paths[i];
            const glm::vec3 to = path[std::size_t(g.waypoint)];
            if (glm::length(glm::vec2(at.x - to.x, at.z - to.z)) <= kReach) {
                g.waypoint = (g.waypoint + 1) % 3;
                crowd.setDestination(g.agent, path[std::size_t(g.waypoint)]);
            }
            physics.overlapSphere(at, kDetection, everything, found);
            for (engine::ColliderId c : found)
                players += tags[c.index] == "Player";
        }
        crowd.update(kFrame);
        for (const Guard& g : list)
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
    engine::Reset::all();
}
BENCHMARK(GuardsDirect)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
