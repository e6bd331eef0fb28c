// Recording 10,000 analytics events into a store file: the SDK's batched commits against one transaction
// per event, in the same run. Prints the ratio of the two rates at the end.
// Then what durability across a power loss costs a commit: the store's mode (synchronous=EXTRA, which
// also syncs the folder once the journal is removed) against FULL (the file only), on the same table.

#include "platform/analytics/Analytics.h"

#include "engine/core/Reset.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int eventCount = 10000;

fs::path benchDir() {
    return fs::temp_directory_path() / fmt::format("stealth-bench-analytics-{}", getpid());
}

// Half design events, half ad revenue events with their five custom fields: what a play session sends.
void recordOne(int i) {
    if (i % 2 == 0) {
        analytics::Analytics::designEvent(fmt::format(" Level{} Task is {}", i % 10, i % 7));
        return;
    }
    analytics::Analytics::adEvent(analytics::AdAction::RewardReceived, analytics::AdType::Banner, "simnet",
                                  "Banner",
                                  {{"Ad Placement", "Banner"},
                                   {"Ad NetworkPlacement", "banner-unit"},
                                   {"Ad Revenue", 0.01 * i},
                                   {"Ad NetworkName", "simnet"},
                                   {"Ad AdUnitIdentifier", "banner-unit"}});
}

void recordEvents(benchmark::State& state, std::size_t batchEvents) {
    fs::path dir = benchDir();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Reset::all();
        fs::remove_all(dir);
        analytics::Analytics::setBatchLimits(batchEvents, 2.0);
        analytics::Analytics::openFile(dir);
        state.ResumeTiming();

        for (int i = 0; i < eventCount; ++i)
            recordOne(i);
        analytics::Analytics::flush();

        state.PauseTiming();
        analytics::Analytics::close();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * eventCount);
}

BENCHMARK_CAPTURE(recordEvents, batched, std::size_t(64))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(recordEvents, one_transaction_per_event, std::size_t(1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// One commit of one event row per iteration, in a rollback-journal store with the given sync mode.
void commitOne(benchmark::State& state, const char* synchronous) {
    fs::path dir = benchDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "commits.sqlite").c_str(), &db);
    sqlite3_exec(db, fmt::format("PRAGMA journal_mode=DELETE; PRAGMA synchronous={};", synchronous).c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE events (seq INTEGER PRIMARY KEY, time REAL NOT NULL, type TEXT NOT NULL, "
                 "fields TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO events (time, type, fields) VALUES (1.5, 'design', '{\"eventId\":\"a\"}')", -1,
        &insert, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (sqlite3_step(insert) != SQLITE_DONE)
            state.SkipWithError("insert failed");
        sqlite3_reset(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    fs::remove_all(dir);
}

BENCHMARK_CAPTURE(commitOne, synchronous_full, "FULL")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(commitOne, synchronous_extra, "EXTRA")->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reports as usual, then the ratio of the batched rate to the one-transaction-per-event rate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    double batched = 0;
    double single = 0;
    double full = 0;  // time per commit
    double extra = 0; // time per commit

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_name.function_name == "commitOne" && run.aggregate_name.empty()) {
                const double perCommit = run.GetAdjustedRealTime();
                (run.benchmark_name().find("extra") != std::string::npos ? extra : full) = perCommit;
                continue;
            }
            auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end())
                continue;
            std::string name = run.benchmark_name();
            if (name.find("batched") != std::string::npos)
                batched = rate->second.value;
            else if (name.find("one_transaction_per_event") != std::string::npos)
                single = rate->second.value;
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
    if (reporter.batched > 0 && reporter.single > 0)
        std::printf("batched: %.0f events/s; one transaction per event: %.0f events/s; ratio %.1f\n",
                    reporter.batched, reporter.single, reporter.batched / reporter.single);
    if (reporter.full > 0 && reporter.extra > 0)
        std::printf("a commit with the folder synced: %.0f us; the file only: %.0f us; ratio %.2f\n",
                    reporter.extra, reporter.full, reporter.extra / reporter.full);
    benchmark::Shutdown();
    return 0;
}
