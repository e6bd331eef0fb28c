/*
 * Times a batch of eleven preference writes, once with a flush after every batch and once with
 * none, so the gap between the two results is the cost of flushing. Each benchmark function opens
 * its own store before the timed loop and closes it after, which keeps folder setup and removal
 * out of the measurement.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Trace.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file store in a fresh folder under the temporary directory ($TMPDIR), removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "stealth-bench-prefs-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and holds
        // the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern;
        engine::Trace::setCapacity(0);
        engine::Prefs::openFile(dir);
    }
    ~TempStore() {
        // Closed first, so the folder is not deleted under an open store.
        engine::Prefs::close();
        fs::remove_all(dir);
    }
    // A copy's destructor would close the store and delete the folder while the original still
    // uses them.
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

private:
    fs::path dir;
};

// The game's save of its cached fields (ten keys) plus one level-progress key, with values that change.
void elevenSets(int n) {
    engine::Prefs::setString("modeSelection", "1,2,3");
    engine::Prefs::setInt("firstTimeLoaded", 0);
    engine::Prefs::setInt("Music", n & 1);
    engine::Prefs::setInt("Sound", (n >> 1) & 1);
    // Doubled braces are fmt escapes: n = 5 gives {"Items":[{"Name":"Torch","Count":5}]}.
    engine::Prefs::setString("InventoryData",
                             fmt::format(R"({{"Items":[{{"Name":"Torch","Count":{}}}]}})", n));
    engine::Prefs::setString("ShopData", "");
    engine::Prefs::setString("BagData",
                             fmt::format(R"({{"BagItems":[{{"Name":"Key{}"}},{{"Name":""}}]}})", n));
    engine::Prefs::setInt("Coins", 30 + n);
    engine::Prefs::setInt("Cash", 30 + n / 2);
    engine::Prefs::setInt("NewQuality", n % 3);
    // Cycles through 1 to 10: n = 9 gives "10", n = 10 gives "1".
    engine::Prefs::setString("Level/Story", std::to_string(n % 10 + 1));
}

void BM_ElevenSetsThenFlush(benchmark::State& state) {
    TempStore store;
    int n = 0;
    for (auto _ : state) {
        elevenSets(++n);
        engine::Prefs::flush();
    }
}
BENCHMARK(BM_ElevenSetsThenFlush)->Unit(benchmark::kMicrosecond);

void BM_ElevenSetsWithoutFlush(benchmark::State& state) {
    TempStore store;
    int n = 0;
    for (auto _ : state)
        elevenSets(++n);
}
BENCHMARK(BM_ElevenSetsWithoutFlush)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
