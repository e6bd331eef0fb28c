// N package guards (50, 200, 500) patrolling on one navmesh, each running its every-frame update: the patrol
// step (a distance test; the agent sent on when a waypoint is reached) and perception (an overlap sphere of
// the detection radius into a reused buffer, each collider's target rules checked), with the crowd moving
// them and the collision world following. Measured through the NPC-AI package's GuardController on the
// engine's components (one whole frame: hooks, navigation step, collider sync), and as the same calls made
// directly on the same layout: PhysicsWorld's overlap sphere, pose updates and trigger pass, and the Detour
// crowd through NavCrowd. Reports microseconds per guard per frame; goals: at most 1.3x the direct calls
// at 200 guards, and the cost per guard at 500 within 1.3x of the cost at 50 (the fastest repetitions:
// other work on the machine only slows a run).

#include "bench/support/Fastest.h"
#include "bench/support/GuardGrid.h"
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

using namespace bench;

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
BENCHMARK(GuardsThroughPackage)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::fastest);

// The same work on the collision world and the crowd, with no components in between.
void GuardsDirect(benchmark::State& state) {
    engine::Reset::all();
    runDirectGuards(state, int(state.range(0)), false);
    engine::Reset::all();
}
BENCHMARK(GuardsDirect)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
