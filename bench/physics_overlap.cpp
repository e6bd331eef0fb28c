// Overlap sphere among 1,000 and 10,000 colliders: the collision world's query against a brute-force
// loop over the same shapes (a box test, then the same exact test), in the same run. Prints the speed-up at
// each size (goal: 20x at 10,000).

#include "bench/support/Fastest.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace engine;

constexpr float kQueryRadius = 3.0f;
constexpr float kSpacing = 2.5f; // mean distance between colliders: a furnished level, whatever its size
constexpr int kProbes = 1024;

// Boxes, spheres and capsules of assorted sizes and turns on a square that grows with the count, on
// four layers; the query masks out one of them.
struct Scene {
    PhysicsWorld world;
    std::vector<ColliderDesc> descs;
    std::vector<WorldShape> shapes;
    std::vector<Aabb> boxes;
    std::vector<glm::vec3> probes;
};

Scene& scene(int count) {
    static std::map<int, Scene> scenes;
    auto [it, made] = scenes.try_emplace(count);
    Scene& s = it->second;
    if (!made)
        return s;
    float side = kSpacing * std::sqrt(float(count));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-side / 2, side / 2), unit(0, 1), turn(0, 6.2831853f);
    for (int i = 0; i < count; ++i) {
        ColliderDesc d;
        d.shape = i % 3 == 0   ? ColliderShape::Box
                  : i % 3 == 1 ? ColliderShape::Sphere
                               : ColliderShape::Capsule;
        d.size = {0.5f + 2 * unit(rng), 0.5f + 2 * unit(rng), 0.5f + 2 * unit(rng)};
        d.radius = 0.2f + 0.6f * unit(rng);
        d.height = 1.0f + unit(rng);
        d.layer = i % 4;
        Pose p{{pos(rng), 2 * unit(rng), pos(rng)}, glm::angleAxis(turn(rng), glm::vec3(0, 1, 0))};
        s.world.add(d, p);
        s.descs.push_back(d);
        s.shapes.push_back(WorldShape::make(d, p));
        s.boxes.push_back(s.shapes.back().bounds());
    }
    for (int i = 0; i < kProbes; ++i)
        s.probes.push_back({pos(rng), 1, pos(rng)});
    return s;
}

constexpr std::uint32_t kMask = 0b1011u;

void OverlapSphereWorld(benchmark::State& state) {
    Scene& s = scene(int(state.range(0)));
    QueryFilter filter;
    filter.mask = kMask;
    std::vector<ColliderId> out;
    std::size_t found = 0;
    int i = 0;
    for (auto _ : state) {
        s.world.overlapSphere(s.probes[i++ & (kProbes - 1)], kQueryRadius, filter, out);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found_per_query"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void OverlapSphereBruteForce(benchmark::State& state) {
    Scene& s = scene(int(state.range(0)));
    std::vector<std::uint32_t> out;
    std::size_t found = 0;
    int i = 0;
    for (auto _ : state) {
        glm::vec3 centre = s.probes[i++ & (kProbes - 1)];
        Aabb query{centre - glm::vec3(kQueryRadius), centre + glm::vec3(kQueryRadius)};
        out.clear();
        for (std::uint32_t c = 0; c < s.shapes.size(); ++c)
            if ((kMask >> s.descs[c].layer & 1u) && s.boxes[c].overlaps(query) &&
                s.shapes[c].overlapsSphere(centre, kQueryRadius))
                out.push_back(c);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found_per_query"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(OverlapSphereWorld)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(OverlapSphereBruteForce)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);

// Reports as usual, then the speed-up of the world's query over the brute-force loop per size (fastest
// repetition of each).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> world, brute;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min")
                continue;
            double rate = double(run.iterations) / run.real_accumulated_time;
            (run.run_name.function_name == "OverlapSphereWorld" ? world : brute)[run.run_name.args] = rate;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [size, rate] : reporter.world)
        if (auto b = reporter.brute.find(size); b != reporter.brute.end() && b->second > 0)
            std::printf("%s colliders: world %.0f queries/s, brute force %.0f queries/s, speed-up %.1fx\n",
                        size.c_str(), rate, b->second, rate / b->second);
    benchmark::Shutdown();
    return 0;
}
