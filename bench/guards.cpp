// N patrolling guards (10, 100, 1,000) on one navmesh, each running its every-frame update: the path step
// (a distance test, then its agent sent to the waypoint) and FindEnemy (an overlap sphere of the detection
// radius, its colliders' tags compared), with the crowd moving them and the collision world following.
// Measured through the game's EnemyAI on the engine's components (one whole frame: hooks, navigation step,
// collider sync, animators), and as the same calls made directly on the same layout: PhysicsWorld's
// overlap sphere (our ground-plane grid and exact shape tests; no Bullet call), its pose updates (the grid,
// plus a moved flag for Bullet's broadphase, which no cast here ever reads) and trigger pass (the grid),
// and the Detour crowd through NavCrowd. Reports microseconds per guard per frame; goals: at most 1.25x
// the direct calls at every count, and the cost per guard at 1,000 within 1.3x of the cost at 10.

#include "bench/support/GuardGrid.h"
#include "engine/animation/Animator.h"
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
#include "game/ai/EnemyAI.h"
#include "game/ai/RegisterAi.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace bench;

void GuardsThroughEnemyAI(benchmark::State& state) {
    const int guards = int(state.range(0));
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    registerAi();
    const Layout layout(guards);
    engine::World& world = engine::World::get();

    engine::Entity& floor = world.createEntity("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    const glm::vec3 floorSize{layout.floorSize(), 1, layout.floorSize()};
    floor.addComponent<engine::BoxCollider>().setSize(floorSize);
    floor.addComponent<engine::NavSurface>().setBox(glm::vec3(0.0f), floorSize);

    for (int i = 0; i < guards; ++i) {
        engine::Entity& path = world.createEntity("Path" + std::to_string(i));
        for (const glm::vec3& p : layout.paths[std::size_t(i)])
            world.createEntity("Waypoint", &path).transform().setPosition(p);
    }
    for (int i = 0; i < guards; ++i) {
        world.beginBatch();
        engine::Entity& e = world.createEntity("Guard" + std::to_string(i));
        e.setLayer(kGuardLayer);
        e.transform().setPosition(layout.posts[std::size_t(i)]);
        auto& agent = e.addComponent<engine::NavAgent>();
        agent.setSpeed(1.5f);
        agent.setRadius(0.4f);
        agent.setHeight(1.8f);
        auto& capsule = e.addComponent<engine::CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        auto& ai = e.addComponent<EnemyAI>();
        ai.DetectionRadius = kDetection;
        ai.AttackRadius = 1.5f;
        ai.PlayerLostRadius = 8;
        ai.walkSpeed = 1.5f;
        ai.aiWanderType = EnemyAI::WanderType::MoveOnPath;
        ai.currentState = EnemyAI::State::Wander;
        ai.waypointMinimumDistance = kStopping;
        ai.waypointPath = "Path" + std::to_string(i);
        auto& anim = world.createEntity("Model", &e).addComponent<engine::Animator>();
        anim.addParameter({"move", engine::AnimatorParameterType::Float, 0.0f});
        anim.addState({"Locomotion", {"Walk", 1.0f}, true, ""});
        anim.addState({"Attack", {"Punch", 1.5f}, false, "attack"});
        world.endBatch();
    }
    for (int f = 0; f < kWarmUpFrames; ++f)
        world.step(kFrame);

    for (auto _ : state)
        world.step(kFrame);
    report(state, guards);
    engine::Reset::all();
}
BENCHMARK(GuardsThroughEnemyAI)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same work on the collision world and the crowd, with no components in between.
void GuardsDirect(benchmark::State& state) {
    engine::Reset::all();
    runDirectGuards(state, int(state.range(0)), true);
    engine::Reset::all();
}
BENCHMARK(GuardsDirect)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
