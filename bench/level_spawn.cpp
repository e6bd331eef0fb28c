// Cost of putting a level into the gameplay scene: a template of 500 task objects instantiated (objects,
// fields, references), created, enabled and started, with the level handler collecting its tasks; against
// parsing the same template file's JSON text. Both in one run; the ratio is printed at the end.
#include "bench/support/Fastest.h"
#include "bench/support/FastestReporter.h"
#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/RegisterLevel.h"
#include "game/services/RegisterServices.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::World;

constexpr int TaskObjects = 500;

// A content folder of its own holding Levels/Bench.json: the handler on the root, 500 task objects below
// "Tasks" (the first active), each with a marker child, as the shipped levels are written.
struct BenchContent {
    fs::path dir = fs::temp_directory_path() / ("stealth-bench-level-" + std::to_string(::getpid()));
    std::string text;

    BenchContent() {
        fs::create_directories(dir / "Levels");
        std::ostringstream out;
        out << R"({"template": {"name": "Bench", "position": [0, 0, 0], "components": [)"
            << R"({"type": "LevelHandler", "fields": {"tasksParent": "Bench/Tasks", "musicDelay": 0.1}}],)"
            << "\n"
            << R"("children": [{"name": "Tasks", "children": [)"
            << "\n";
        for (int i = 0; i < TaskObjects; ++i)
            out << fmt::format(R"(  {{"name": "Task{}", "active": {}, "position": [{}, 0, {}], )"
                               R"("children": [{{"name": "Marker", "position": [0, 1, 0]}}]}}{})",
                               i, i == 0 ? "true" : "false", i % 25, i / 25,
                               i + 1 < TaskObjects ? ",\n" : "\n");
        out << "]}]}}\n";
        text = out.str();
        std::ofstream(dir / "Levels/Bench.json") << text;
    }
    ~BenchContent() { fs::remove_all(dir); }
};

BenchContent& content() {
    static BenchContent c;
    return c;
}

void fresh() {
    static const bool registered = [] {
        registerFlow();
        registerServices();
        registerLevel();
        return true;
    }();
    (void)registered;
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    engine::Content::setRoot(content().dir);
}

void LevelSpawn(benchmark::State& state) {
    fresh();
    // The template file is read once per program, as a level's second spawn reads it.
    engine::World::get().destroyImmediate(*engine::Content::instantiate("Levels/Bench").roots.front());
    for (auto _ : state) {
        engine::Content::Result r = engine::Content::instantiate("Levels/Bench");
        World::get().step(1.0f / 60); // starts: the handler collects its tasks
        if (EventsManager::totalTasks != TaskObjects)
            state.SkipWithError("the level did not publish its tasks");
        state.PauseTiming();
        World::get().destroyImmediate(*r.roots.front());
        state.ResumeTiming();
    }
    engine::Reset::all();
}

void JsonParse(benchmark::State& state) {
    fresh();
    const std::string& text = content().text;
    for (auto _ : state) {
        auto value = engine::Json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void runs(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", bench::fastest)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(LevelSpawn)->Apply(runs);
BENCHMARK(JsonParse)->Apply(runs);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithSummary(argc, argv, [](const bench::FastestReporter& r) {
        const double spawn = r.seconds("LevelSpawn");
        const double parse = r.seconds("JsonParse");
        if (spawn > 0 && parse > 0)
            std::printf(
                "%d task objects: spawn %.1f us, parse %.1f us, spawn/parse %.2fx (goal: within 1.5x)\n",
                TaskObjects, spawn * 1e6, parse * 1e6, spawn / parse);
    });
}
