// One frame of a scene of N entities, each with one per-frame component, and the heap allocations a
// steady-state frame makes (counted by replacing the global allocator).
#include "bench/support/CountingAllocator.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {
class Spinner : public engine::Component {
public:
    Spinner() { wantHooks(engine::HookUpdate); }
    float angle = 0;

protected:
    void onUpdate() override { angle += 0.01f; }
};

void Frame(benchmark::State& state) {
    engine::Reset::all();
    engine::World& world = engine::World::get();
    const auto n = std::size_t(state.range(0));
    for (std::size_t i = 0; i < n; ++i)
        world.createEntity("E").addComponent<Spinner>();
    world.step(0.016f); // starts
    world.step(0.016f);
    std::size_t before = bench::allocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.step(0.016f);
        ++frames;
    }
    std::size_t perFrame =
        (bench::allocationCount() - before) / std::size_t(std::max<std::int64_t>(frames, 1));
    state.counters["ns_per_component"] = benchmark::Counter(
        double(frames) * double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(perFrame);
    engine::Reset::all();
}
BENCHMARK(Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
