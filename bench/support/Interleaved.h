#pragma once

#include <benchmark/benchmark.h>
#include <vector>

namespace bench {

// Initialises Google Benchmark with the repetitions of all benchmarks run in a random interleaved order, so a
// slow spell of this shared machine falls on both sides of a comparison instead of on one. A flag given on
// the command line still wins (`--benchmark_enable_random_interleaving=false` restores the plain order).
// Returns false, after naming them, when arguments were not understood.
inline bool initializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// A benchmark program's whole main on top of initializeInterleaved.
inline int runInterleaved(int argc, char** argv) {
    if (!initializeInterleaved(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
