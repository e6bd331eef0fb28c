// Reading the outlined set once per frame, with 20 of 10,000 objects outlined, against iterating a vector of
// those 20 components directly: the set is kept as it changes, so a read costs no scan of the scene.
#include "platform/outline/Outline.h"

#include "bench/support/Fastest.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Objects = 10000;
constexpr int Outlined = 20;

// 10,000 objects, each with an Outline, all but every 500th switched off.
std::vector<outline::Outline*> makeScene() {
    std::vector<outline::Outline*> on;
    for (int i = 0; i < Objects; ++i) {
        auto& o = engine::World::get().createEntity("Item").addComponent<outline::Outline>();
        if (i % (Objects / Outlined) == 0)
            on.push_back(&o);
        else
            o.setEnabled(false);
    }
    return on;
}

// What a frame's draw reads of each outlined object.
[[gnu::noinline]] float draw(const outline::Outline& o) {
    return o.width + o.color.r;
}

void BM_OutlinedSetRead(benchmark::State& state) {
    const auto on = makeScene();
    if (outline::Outline::all().size() != on.size())
        state.SkipWithError("the outlined set is not the 20 switched on");
    float sum = 0;
    for (auto _ : state) {
        for (const outline::Outline* o : outline::Outline::all())
            sum += draw(*o);
        benchmark::DoNotOptimize(sum);
    }
    engine::World::get().clear();
}
BENCHMARK(BM_OutlinedSetRead)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

void BM_VectorOf20(benchmark::State& state) {
    const auto on = makeScene();
    float sum = 0;
    for (auto _ : state) {
        for (const outline::Outline* o : on)
            sum += draw(*o);
        benchmark::DoNotOptimize(sum);
    }
    engine::World::get().clear();
}
BENCHMARK(BM_VectorOf20)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
