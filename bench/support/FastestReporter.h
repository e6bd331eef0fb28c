#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Reports as usual, and keeps for each benchmark function the fastest repetition (its "min" aggregate):
// seconds per iteration and its counters, for the program's summary of its goals after the runs.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double seconds = 0; // per iteration
        std::map<std::string, double> counters;
    };

    // The function's figure, or nullptr when it did not run (filtered out, or no "min" statistic).
    const Figure* find(const std::string& function) const {
        auto it = figures_.find(function);
        return it == figures_.end() ? nullptr : &it->second;
    }
    // Seconds per iteration, 0 when it did not run.
    double seconds(const std::string& function) const {
        const Figure* f = find(function);
        return f ? f->seconds : 0.0;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
                continue;
            Figure& f = figures_[run.run_name.function_name];
            f.seconds = run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
    }

private:
    std::map<std::string, Figure> figures_;
};

// The whole main() of a benchmark program whose summary reads the fastest repetitions: 1 on an unknown
// argument, else the runs, then `summary`.
inline int runWithSummary(int argc, char** argv, const std::function<void(const FastestReporter&)>& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
