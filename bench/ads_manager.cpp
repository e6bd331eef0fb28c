// The ads manager on the simulated network with the shipped ad configuration: the cost of one frame while
// all nine kinds are prepared and a flaky network keeps failing and retrying, and the wall time of the
// ten-minute flaky soak scenario (6,050 frames of 0.1 s, show requests now and then).
#include "engine/content/Content.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "game/services/AdsManager.h"
#include "game/services/RegisterServices.h"
#include "platform/ads/AdNetwork.h"

#include <benchmark/benchmark.h>

namespace {

void start() {
    engine::Reset::all();
    registerServices();
    engine::Trace::setCapacity(0);
    ads::AdNetwork::setOverride(ads::AdOverride::Flaky);
}

// Frames with the managers of the soak scene running; each iteration is one 0.1 s frame.
void FlakyFrame(benchmark::State& state) {
    start();
    if (!engine::Content::loadScene("Scenes/AdsSoak.json").ok() || !AdsManager::instance) {
        state.SkipWithError("the soak scene does not load");
        return;
    }
    engine::World& world = engine::World::get();
    world.advance(5.0, 0.1f);
    AdsManager* ads = AdsManager::instance.get();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.step(0.1f);
        // A show request every ten seconds, as play makes them.
        if (++frames % 100 == 0) {
            ads->ShowImageInterstitial();
            ads->ShowRewardedAd();
        }
    }
    state.SetItemsProcessed(frames);
    engine::Reset::all();
}
BENCHMARK(FlakyFrame)->Unit(benchmark::kMicrosecond);

void FlakySoakScenario(benchmark::State& state) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/AdsSoak.json", faults);
    if (!settings) {
        state.SkipWithError("the soak scenario does not read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        start();
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::Scenario::run(*settings));
    }
    engine::Reset::all();
}
BENCHMARK(FlakySoakScenario)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
