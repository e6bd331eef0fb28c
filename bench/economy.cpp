// Cost of a wallet assignment (read the balance, add, write it, start the label's count, replacing the one
// running there) against the raw preference read-and-write of the same key, in the same run.
#include "bench/support/Fastest.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Entity.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/economy/EconomySystemManager.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using engine::World;

// Work per timed iteration, so a reported 5 ms means 0.5 us an assignment.
constexpr int Assignments = 10'000;

// Resets the engine and builds a fresh wallet, so neither benchmark inherits the other's world.
// The reference holds until the next reset.
EconomySystemManager& wallet() {
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    engine::Entity& e = World::get().createEntity("Economy");
    // Inactive while the store data and label are filled in, so activation finds both in place.
    e.setActive(false);
    auto& m = e.addComponent<EconomySystemManager>();
    m.Economy = engine::DataAsset<StoreItemsScriptableObject>(std::make_shared<StoreItemsScriptableObject>(),
                                                              "Economy/Bench");
    m.MoneyText = &World::get().createEntity("Coins", &e).addComponent<engine::Text>();
    e.setActive(true);
    return m;
}

void BM_CoinChange(benchmark::State& state) {
    EconomySystemManager& m = wallet();
    for (auto _ : state) {
        for (int i = 0; i < Assignments; ++i)
            m.Coin_Change((i & 1) ? 3 : -2);
        state.PauseTiming();
        // Steps a frame outside the timing, so the world moves on between batches without its cost
        // being counted.
        World::get().step(1.0f / 60);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(m.Coin_Change());
    engine::Reset::all();
}

void BM_RawPrefReadWrite(benchmark::State& state) {
    // The wallet itself goes unused here; building it gives the untimed frame below the same world
    // to step as in BM_CoinChange.
    wallet();
    for (auto _ : state) {
        // The same amounts under the same key, with 10 as the balance when none is stored.
        for (int i = 0; i < Assignments; ++i)
            engine::Prefs::setInt("CoinPlayerPref",
                                  engine::Prefs::getInt("CoinPlayerPref", 10) + ((i & 1) ? 3 : -2));
        state.PauseTiming();
        World::get().step(1.0f / 60);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(engine::Prefs::getInt("CoinPlayerPref"));
    engine::Reset::all();
}

BENCHMARK(BM_CoinChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest);
// Set up like the benchmark above, so the two "min" figures can be divided for the overhead.
BENCHMARK(BM_RawPrefReadWrite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
