// Loading and unloading a flat scene: N root objects (10,000 and 100,000), through the content loader
// into the world and out again as a scene unload does. Plain objects, and objects with a box collider
// each. Reports nanoseconds per object for the load and for the unload; goal: the cost grows with N
// alone, 100,000 objects within 12x the time of 10,000.

#include "bench/support/Fastest.h"
#include "engine/content/Content.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/RegisterPhysics.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A scene file of `objects` roots on a square grid, two metres apart.
fs::path writeScene(int objects, bool colliders) {
    const fs::path file =
        fs::temp_directory_path() / ("stealth_bench_flat_" + std::to_string(getpid()) + "_" +
                                     std::to_string(objects) + (colliders ? "c" : "") + ".json");
    std::ofstream out(file);
    out << "{\"scene\": \"Flat\", \"objects\": [\n";
    const int side = 1 + int(std::sqrt(double(objects)));
    for (int i = 0; i < objects; ++i) {
        out << (i ? ",\n" : "") << "{\"name\": \"Crate" << i << "\", \"position\": [" << 2 * (i % side)
            << ", 0, " << 2 * (i / side) << "]";
        if (colliders)
            out << ", \"components\": [{\"type\": \"BoxCollider\"}]";
        out << "}";
    }
    out << "\n]}\n";
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

void FlatScene(benchmark::State& state, bool colliders) {
    const int objects = int(state.range(0));
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    engine::registerPhysics();
    const fs::path file = writeScene(objects, colliders);
    engine::World& world = engine::World::get();
    using Clock = std::chrono::steady_clock;
    double load = 0, unload = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::Content::Result r = engine::Content::loadScene(file);
        const auto t1 = Clock::now();
        if (!r.ok() || r.roots.size() != std::size_t(objects)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        world.unloadSceneEntities();
        const auto t2 = Clock::now();
        load += std::chrono::duration<double>(t1 - t0).count();
        unload += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double perObject = 1e9 / (double(state.iterations()) * objects);
    state.counters["load_ns_per_object"] = load * perObject;
    state.counters["unload_ns_per_object"] = unload * perObject;
    fs::remove(file);
    engine::Reset::all();
}

void FlatScenePlain(benchmark::State& state) {
    FlatScene(state, false);
}
void FlatSceneColliders(benchmark::State& state) {
    FlatScene(state, true);
}
BENCHMARK(FlatScenePlain)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(FlatSceneColliders)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
