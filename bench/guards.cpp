// N patrolling guards (10, 100, 1,000) on one navmesh, each running its every-frame update: the path step
// (a distance test, then its agent sent to the waypoint) and FindEnemy (an overlap sphere of the detection
// radius, its colliders' tags compared), with the crowd moving them and the collision world following.
// Measured through the game's EnemyAI on the engine's components (one whole frame: hooks, navigation step,
// collider sync, animators), and as the same calls made directly on the same layout, one frame of each in
// turn: PhysicsWorld's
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
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

// The game's side: guards made of the engine's components in the world, stepped a whole frame at a time.
struct ThroughEnemyAI {
    explicit ThroughEnemyAI(const Layout& layout) {
        const int guards = int(layout.posts.size());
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
    }
    void frame() { engine::World::get().step(kFrame); }
};

// The same work on a collision world and a crowd of its own, with no components in between.
struct Direct {
    explicit Direct(const Layout& layout) : layout(layout) {
        crowd = std::make_unique<engine::NavCrowd>(floorMesh(layout), engine::SceneNavigation::crowdCapacity);
        list = addDirectGuards(layout, physics, *crowd, tags);
    }

    void frame() {
        for (std::size_t i = 0; i < list.size(); ++i) {
            DirectGuard& g = list[i];
            const glm::vec3 at = crowd->position(g.agent);
            const auto& path = layout.paths[i];
            if (glm::distance(at, path[std::size_t(g.waypoint)]) <= kReach)
                g.waypoint = (g.waypoint + 1) % 3;
            crowd->setDestination(g.agent, path[std::size_t(g.waypoint)]);
            physics.overlapSphere(at, kDetection, everything, found);
            for (engine::ColliderId c : found)
                players += tags[c.index] == "Player";
        }
        crowd->update(kFrame);
        for (const DirectGuard& g : list)
            physics.setPose(g.collider, engine::Pose{crowd->position(g.agent)});
        for (accumulator += kFrame; accumulator >= kFixedStep; accumulator -= kFixedStep)
            physics.updateTriggers();
    }

    const Layout& layout;
    std::unique_ptr<engine::NavCrowd> crowd;
    engine::PhysicsWorld physics;
    std::vector<std::string> tags; // by collider slot, as entities carry them
    std::vector<DirectGuard> list;
    std::vector<engine::ColliderId> found;
    const engine::QueryFilter everything;
    float accumulator = 0;
    std::size_t players = 0;
};

// Both sides in one run, one frame of each in turn, so that whatever else the machine does weighs on
// both alike. The benchmark's time is the EnemyAI side's; the counters give each side's cost per guard
// per frame and their ratio.
void Guards(benchmark::State& state) {
    const int guards = int(state.range(0));
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    registerAi();
    const Layout layout(guards);
    ThroughEnemyAI ai(layout);
    Direct direct(layout);
    for (int f = 0; f < kWarmUpFrames; ++f) {
        ai.frame();
        direct.frame();
    }
    using Clock = std::chrono::steady_clock;
    double aiSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ai.frame();
        const auto t1 = Clock::now();
        direct.frame();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        aiSeconds += a;
        directSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
    }
    benchmark::DoNotOptimize(direct.players);
    const double perGuardFrame = 1e6 / (double(state.iterations()) * guards);
    state.counters["enemyai_us"] = aiSeconds * perGuardFrame;
    state.counters["direct_us"] = directSeconds * perGuardFrame;
    state.counters["ratio"] = aiSeconds / directSeconds;
    engine::Reset::all();
}
BENCHMARK(Guards)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
