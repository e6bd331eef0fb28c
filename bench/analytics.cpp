// Recording 10,000 analytics events into a store file: the SDK's batched commits against one transaction
// per event, in the same run. Prints the ratio of the two rates at the end.

#include "platform/analytics/Analytics.h"

#include "engine/core/Reset.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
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

// Reports as usual, then the ratio of the batched rate to the one-transaction-per-event rate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    double batched = 0;
    double single = 0;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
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
    benchmark::Shutdown();
    return 0;
}
