// Recording 10,000 analytics events into a store file: the SDK's batched commits against one transaction
// per event, in the same run. Prints the ratio of the two rates at the end.
// Then what durability across a power loss costs a commit: the store's mode (synchronous=EXTRA, which
// also syncs the folder once the journal is removed) against FULL (the file only), commits interleaved.

#include "platform/analytics/Analytics.h"

#include "bench/support/Fastest.h"
#include "engine/core/Reset.h"

#include <benchmark/benchmark.h>
#include <chrono>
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

BENCHMARK_CAPTURE(recordEvents, batched, std::size_t(64))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK_CAPTURE(recordEvents, one_transaction_per_event, std::size_t(1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ComputeStatistics("min", bench::fastest);

// A store file in rollback-journal mode with the given sync mode, and a prepared one-row insert.
struct CommitStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;

    CommitStore(const fs::path& file, const char* synchronous) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     fmt::format("PRAGMA journal_mode=DELETE; PRAGMA synchronous={};", synchronous).c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE events (seq INTEGER PRIMARY KEY, time REAL NOT NULL, type TEXT NOT NULL, "
                     "fields TEXT NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(
            db, "INSERT INTO events (time, type, fields) VALUES (1.5, 'design', '{\"eventId\":\"a\"}')", -1,
            &insert, nullptr);
    }
    ~CommitStore() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    // Seconds one committed transaction of one row took; negative on a fault.
    double commit() {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return inserted && committed ? took.count() : -1;
    }
};

// Each iteration commits one row in a FULL store and one in an EXTRA store, in turn first, so that both
// sides see the same disk at the same moment: the disk is shared and its sync time swings.
void commitBothModes(benchmark::State& state) {
    fs::path dir = benchDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    double full = 0, extra = 0;
    {
        CommitStore fullStore(dir / "full.sqlite", "FULL");
        CommitStore extraStore(dir / "extra.sqlite", "EXTRA");
        bool extraFirst = false;
        for (auto _ : state) {
            const double a = extraFirst ? extraStore.commit() : fullStore.commit();
            const double b = extraFirst ? fullStore.commit() : extraStore.commit();
            if (a < 0 || b < 0) {
                state.SkipWithError("a commit failed");
                break;
            }
            full += extraFirst ? b : a;
            extra += extraFirst ? a : b;
            extraFirst = !extraFirst;
        }
    }
    fs::remove_all(dir);
    const double n = double(state.iterations());
    state.counters["full_us"] = 1e6 * full / n;
    state.counters["extra_us"] = 1e6 * extra / n;
    state.counters["extra_per_full"] = extra / full;
}

BENCHMARK(commitBothModes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// Reports as usual, then the ratio of the batched rate to the one-transaction-per-event rate (from the
// fastest repetition of each) and the price of the folder sync per commit (median of the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    double batched = 0; // s for the 10,000 events
    double single = 0;  // s for the 10,000 events
    double full = 0;    // us per commit
    double extra = 0;   // us per commit
    double ratio = 0;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const bool kept = run.repetitions > 1 ? run.aggregate_name == (isCommits(run) ? "median" : "min")
                                                  : run.aggregate_name.empty();
            if (!kept)
                continue;
            if (isCommits(run)) {
                full = run.counters.at("full_us").value;
                extra = run.counters.at("extra_us").value;
                ratio = run.counters.at("extra_per_full").value;
                continue;
            }
            const double seconds = run.GetAdjustedRealTime() / 1e3;
            std::string name = run.benchmark_name();
            if (name.find("batched") != std::string::npos)
                batched = seconds;
            else if (name.find("one_transaction_per_event") != std::string::npos)
                single = seconds;
        }
    }

private:
    static bool isCommits(const Run& run) { return run.run_name.function_name == "commitBothModes"; }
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
                    eventCount / reporter.batched, eventCount / reporter.single,
                    reporter.single / reporter.batched);
    if (reporter.ratio > 0)
        std::printf(
            "a commit with the folder synced (EXTRA): %.0f us; the file only (FULL): %.0f us; ratio %.2f\n",
            reporter.extra, reporter.full, reporter.ratio);
    benchmark::Shutdown();
    return 0;
}
