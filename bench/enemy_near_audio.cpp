// 200 guards' proximity music watching among 1,000 colliders, one frame: the game's EnemyNearAudio stepped
// by the world (the frame loop, its hooks and the collision world's sync included), against the same 200
// overlap-sphere queries into reused buffers, with the same tag walk, made directly through the physics
// interface, in the same run. Reports microseconds per frame of each, their ratio (goal: at most 1.1x) and
// the heap allocations per frame of the game's side (goal: none).

#include "bench/support/CountingAllocator.h"
#include "bench/support/Fastest.h"
#include "bench/support/FastestReporter.h"
#include "engine/core/Entity.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/audio/EnemyNearAudio.h"
#include "game/audio/RegisterAudio.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kColliders = 1000;
constexpr int kWatchers = 200;
constexpr float kSpacing = 2.5f;
constexpr float kRadius = 4.0f;
constexpr int kPlayerLayer = 8;
constexpr float kFrame = 1.0f / 60.0f;

// Crates on a square, a third of them on the player's layer (none tagged "Player", so every watch walks its
// colliders and finds nobody), and the watchers spread over the same square.
struct Layout {
    std::vector<glm::vec3> watchers;

    Layout() {
        engine::Trace::setCapacity(0);
        registerAudio();
        engine::World& world = engine::World::get();
        const float side = kSpacing * std::sqrt(float(kColliders));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-side / 2, side / 2);
        for (int i = 0; i < kColliders; ++i) {
            engine::Entity& e = world.createEntity("Crate" + std::to_string(i));
            e.setLayer(i % 3 == 0 ? kPlayerLayer : 0);
            e.transform().setPosition({pos(rng), 0.5f, pos(rng)});
            e.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
        }
        for (int i = 0; i < kWatchers; ++i) {
            const glm::vec3 at{pos(rng), 1, pos(rng)};
            watchers.push_back(at);
            world.beginBatch();
            engine::Entity& e = world.createEntity("Guard" + std::to_string(i));
            e.transform().setPosition(at);
            auto& near = e.addComponent<EnemyNearAudio>();
            near.nearbyMusics = {engine::AudioClip::create("Near", 30)};
            near.nearbyDistance = kRadius;
            near.detectedLayer = 1u << kPlayerLayer;
            world.endBatch();
        }
        world.step(kFrame); // starts
        world.step(kFrame);
    }
};

Layout& layout() {
    static Layout l;
    return l;
}

void ThroughEnemyNearAudio(benchmark::State& state) {
    layout();
    engine::World& world = engine::World::get();
    const std::size_t before = bench::allocationCount();
    for (auto _ : state)
        world.step(kFrame);
    state.counters["allocations_per_frame"] =
        double(bench::allocationCount() - before) / double(state.iterations());
}

void DirectOverlapQueries(benchmark::State& state) {
    const Layout& l = layout();
    std::vector<std::vector<engine::Collider*>> buffers(l.watchers.size());
    bool detected = false;
    for (auto _ : state) {
        for (std::size_t i = 0; i < l.watchers.size(); ++i) {
            engine::Physics::overlapSphere(l.watchers[i], kRadius, buffers[i], 1u << kPlayerLayer);
            for (const engine::Collider* c : buffers[i])
                if (c->entity().compareTag("Player")) {
                    detected = true;
                    break;
                }
        }
        benchmark::DoNotOptimize(detected);
    }
}

BENCHMARK(ThroughEnemyNearAudio)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(DirectOverlapQueries)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    const int status = bench::runWithSummary(argc, argv, [](const bench::FastestReporter& r) {
        const bench::FastestReporter::Figure* watched = r.find("ThroughEnemyNearAudio");
        const double direct = r.seconds("DirectOverlapQueries");
        if (!watched || watched->seconds <= 0 || direct <= 0)
            return;
        const auto a = watched->counters.find("allocations_per_frame");
        std::printf("%d watchers among %d colliders: EnemyNearAudio frame %.1f us, direct queries %.1f us, "
                    "ratio %.3fx (goal 1.1x); allocations per frame %.2f (goal 0)\n",
                    kWatchers, kColliders, watched->seconds * 1e6, direct * 1e6, watched->seconds / direct,
                    a == watched->counters.end() ? -1.0 : a->second);
    });
    engine::Reset::all();
    return status;
}
