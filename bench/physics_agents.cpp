// N moving agents (100, 1,000, 3,000), each doing a sphere-overlap query of radius 3 among the others and
// a step toward its target every physics step, for 600 steps: through the collision world's interface,
// against a raw uniform-grid loop doing the same work in the same run. Agents keep the same density at
// every N, so the work per agent is the same and any growth is the index's. Prints the world's cost per
// agent step against the raw loop (goal: within 4x) and against its own cost at N = 100 (goal: within
// 1.3x at 1,000 and 3,000).

#include "bench/support/Fastest.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kSteps = 600;
constexpr float kStep = 0.02f;   // seconds
constexpr float kSpeed = 2.0f;   // metres per second
constexpr float kQuery = 3.0f;   // metres
constexpr float kAgent = 0.4f;   // agent radius
constexpr float kDensity = 0.1f; // agents per square metre
constexpr float kWander = 8.0f;  // metres

// Positions and targets, advanced the same way by both loops. Each agent patrols near where it stands
// (targets within kWander metres), so the crowd stays evenly spread at every N instead of gathering
// toward the middle of the square.
struct Agents {
    explicit Agents(int n)
        : side(std::sqrt(float(n) / kDensity)), rng(11), coord(-side / 2, side / 2),
          wander(-kWander, kWander) {
        for (int i = 0; i < n; ++i) {
            pos.push_back({coord(rng), 0, coord(rng)});
            target.push_back(nextTarget(pos.back()));
        }
    }
    glm::vec3 nextTarget(glm::vec3 from) {
        glm::vec3 t = from + glm::vec3(wander(rng), 0, wander(rng));
        return glm::clamp(t, glm::vec3(-side / 2, 0, -side / 2), glm::vec3(side / 2, 0, side / 2));
    }
    void advance(std::size_t i) {
        glm::vec3 d = target[i] - pos[i];
        float len = glm::length(d);
        if (len <= kSpeed * kStep) {
            pos[i] = target[i];
            target[i] = nextTarget(pos[i]);
        } else {
            pos[i] += d * (kSpeed * kStep / len);
        }
    }

    float side;
    std::mt19937 rng;
    std::uniform_real_distribution<float> coord, wander;
    std::vector<glm::vec3> pos, target;
};

void setPerAgentCounter(benchmark::State& state, int n, std::size_t neighbours) {
    state.counters["agent_step"] = benchmark::Counter(
        double(n) * kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["neighbours"] = double(neighbours) / (double(state.iterations()) * n * kSteps);
}

void AgentsWorld(benchmark::State& state) {
    int n = int(state.range(0));
    Agents agents(n);
    PhysicsWorld world;
    ColliderDesc desc;
    desc.shape = ColliderShape::Sphere;
    desc.radius = kAgent;
    desc.body = BodyType::Kinematic;
    std::vector<ColliderId> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(world.add(desc, Pose{agents.pos[std::size_t(i)]}));
    QueryFilter filter;
    std::vector<ColliderId> found;
    std::size_t neighbours = 0;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                world.overlapSphere(agents.pos[i], kQuery, filter, found);
                neighbours += found.size() - 1; // itself
            }
            for (std::size_t i = 0; i < ids.size(); ++i) {
                agents.advance(i);
                world.setPose(ids[i], Pose{agents.pos[i]});
            }
            world.updateTriggers();
        }
    }
    setPerAgentCounter(state, n, neighbours);
}

// What a hand-written loop would do: rebuild a uniform grid of query-sized cells each step (counting
// sort), then test the agents in the 3 x 3 cells around each one.
void AgentsRawGrid(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    Agents agents{int(n)};
    const float cell = kQuery;
    const int dim = int(std::ceil(agents.side / cell)) + 1;
    const float origin = -agents.side / 2;
    std::vector<std::size_t> cellOf(n), items(n), start(std::size_t(dim * dim) + 1), fill;
    std::vector<std::size_t> found;
    const float reach2 = (kQuery + kAgent) * (kQuery + kAgent);
    auto cellCoord = [&](float v) { return std::clamp(int((v - origin) / cell), 0, dim - 1); };
    std::size_t neighbours = 0;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            std::fill(start.begin(), start.end(), 0);
            for (std::size_t i = 0; i < n; ++i) {
                cellOf[i] = std::size_t(cellCoord(agents.pos[i].z) * dim + cellCoord(agents.pos[i].x));
                ++start[cellOf[i] + 1];
            }
            for (std::size_t c = 1; c < start.size(); ++c)
                start[c] += start[c - 1];
            fill.assign(start.begin(), start.end() - 1);
            for (std::size_t i = 0; i < n; ++i)
                items[fill[cellOf[i]]++] = i;

            for (std::size_t i = 0; i < n; ++i) {
                glm::vec3 p = agents.pos[i];
                int cx = cellCoord(p.x), cz = cellCoord(p.z);
                found.clear();
                for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, dim - 1); ++z)
                    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, dim - 1); ++x) {
                        std::size_t c = std::size_t(z * dim + x);
                        for (std::size_t k = start[c]; k < start[c + 1]; ++k) {
                            glm::vec3 d = agents.pos[items[k]] - p;
                            if (glm::dot(d, d) <= reach2)
                                found.push_back(items[k]);
                        }
                    }
                neighbours += found.size() - 1;
            }
            for (std::size_t i = 0; i < n; ++i)
                agents.advance(i);
        }
    }
    setPerAgentCounter(state, int(n), neighbours);
}

// Both loops run the same sizes and keep the fastest of five repetitions.
void agentRuns(benchmark::internal::Benchmark* b) {
    b->Arg(100)
        ->Arg(1000)
        ->Arg(3000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", bench::fastest)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(AgentsWorld)->Apply(agentRuns);
BENCHMARK(AgentsRawGrid)->Apply(agentRuns);

// Reports as usual, then seconds per agent step of each loop (fastest repetition) and the two ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<int, double> world, raw;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min")
                continue;
            int n = std::stoi(run.run_name.args);
            double perAgentStep = run.real_accumulated_time / double(run.iterations) / (double(n) * kSteps);
            (run.run_name.function_name == "AgentsWorld" ? world : raw)[n] = perAgentStep;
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
    double base = reporter.world.count(100) ? reporter.world[100] : 0;
    for (const auto& [n, cost] : reporter.world) {
        double rawCost = reporter.raw.count(n) ? reporter.raw[n] : 0;
        std::printf("N=%d: world %.1f ns/agent step, raw grid %.1f ns/agent step, world/raw %.2fx, "
                    "world per agent vs N=100 %.2fx\n",
                    n, cost * 1e9, rawCost * 1e9, rawCost > 0 ? cost / rawCost : 0.0,
                    base > 0 ? cost / base : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
