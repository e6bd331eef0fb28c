// Cost of the saved-data cache's full write followed by a flush to a file store: what every cached
// change (a coin, a toggle, an unlock) costs the frame it happens in.
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/playerPref.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A fresh store in a folder of its own, removed afterwards.
class TempStore {
public:
    TempStore()
        : dir_(std::filesystem::temp_directory_path() / ("stealth-bench-" + std::to_string(getpid()))) {
        engine::Prefs::openFile(dir_);
    }
    ~TempStore() {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

private:
    std::filesystem::path dir_;
};

void BM_SaveDataAndFlush(benchmark::State& state) {
    TempStore store;
    // Records of a player some way into the game.
    playerPref::modeSelection = {"1", "2", "3"};
    playerPref::InventoryData = std::string(R"({"Items":[)") + std::string(800, 'x') + "]}";
    playerPref::BagData = std::string(R"({"BagItems":[)") + std::string(400, 'y') + "]}";
    for (auto _ : state) {
        ++playerPref::Coins;
        playerPref::saveData();
        engine::Prefs::flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveDataAndFlush)->Unit(benchmark::kMicrosecond);

// The write alone, as callers pay it when no flush follows.
void BM_SaveDataOnly(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) {
        ++playerPref::Coins;
        playerPref::saveData();
    }
    engine::Prefs::flush();
}
BENCHMARK(BM_SaveDataOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
