/*
 * Times two costs on one fixed level: building its navigation mesh, and advancing a crowd that
 * walks on it. The same geometry feeds both, but the crowd run builds its mesh once before timing
 * starts, so its figure holds only retargeting and updates.
 */
#include "engine/core/Random.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// The demo level: a 40 x 40 m floor inside outer walls, with a few inner walls making rooms and corridors.
engine::NavGeometry demoLevel() {
    using engine::NavBox;
    using engine::NavSurfaceKind;
    engine::NavGeometry level;
    level.name = "Demo level";
    // Boxes are a centre and half extents: this floor spans -20 to 20 with its top at y = 0, where
    // the walls (centre 1.5, half 1.5) begin.
    level.boxes.push_back(NavBox{{0, -0.5f, 0}, {20, 0.5f, 20}});
    auto wall = [&](glm::vec3 centre, glm::vec3 half) {
        level.boxes.push_back(NavBox{centre, half, glm::quat(1, 0, 0, 0), NavSurfaceKind::Obstacle});
    };
    // Inner faces lie on the floor's edge (20.25 - 0.25 = 20), and the 20.5 half length closes the
    // corners.
    wall({0, 1.5f, 20.25f}, {20.5f, 1.5f, 0.25f});
    wall({0, 1.5f, -20.25f}, {20.5f, 1.5f, 0.25f});
    wall({20.25f, 1.5f, 0}, {0.25f, 1.5f, 20.5f});
    wall({-20.25f, 1.5f, 0}, {0.25f, 1.5f, 20.5f});
    wall({-8, 1.5f, 5}, {12, 1.5f, 0.2f});
    wall({10, 1.5f, -6}, {10, 1.5f, 0.2f});
    wall({2, 1.5f, -13}, {0.2f, 1.5f, 7});
    // Covers z 8 to 20, leaving a 2.8 m passage to the wall whose face is at z = 5.2.
    wall({-6, 1.5f, 14}, {0.2f, 1.5f, 6});
    wall({12, 0.5f, 10}, {2, 0.5f, 2}); // a crate
    return level;
}

std::shared_ptr<engine::NavMesh> buildDemo() {
    engine::NavBuildResult result = engine::NavMesh::build(demoLevel());
    if (!result)
        throw std::runtime_error(result.error);
    return result.mesh;
}

void NavMeshBuildDemoLevel(benchmark::State& state) {
    const engine::NavGeometry level = demoLevel();
    int polygons = 0;
    for (auto _ : state) {
        engine::NavBuildResult result = engine::NavMesh::build(level);
        // A failed build reports 0 polygons here, whereas buildDemo throws.
        polygons = result.mesh ? result.mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(NavMeshBuildDemoLevel)->Unit(benchmark::kMillisecond);

// One 60 Hz crowd update; each agent picks a new random destination every four seconds, staggered.
void NavCrowdUpdate(benchmark::State& state) {
    const int agents = int(state.range(0));
    const auto mesh = buildDemo();
    engine::Random::seed(7);
    engine::NavCrowd crowd(mesh, agents);
    std::vector<engine::NavAgentId> ids;
    // A missing point or a refused agent is simply tried again, so timing starts with the full
    // count that the item rate assumes.
    while (int(ids.size()) < agents)
        if (auto at = mesh->randomPointInCircle({0, 0, 0}, 20.0f))
            if (auto id = crowd.addAgent(*at))
                ids.push_back(*id);
    constexpr int retargetFrames = 240;
    std::int64_t frame = 0;
    for (auto _ : state) {
        // With 1,000 agents, frame 0 retargets 0, 240, 480, 720 and 960; with 10, frames 10 to 239
        // retarget none.
        for (std::size_t i = std::size_t(frame % retargetFrames); i < ids.size(); i += retargetFrames)
            if (auto goal = mesh->randomPointInCircle({0, 0, 0}, 20.0f))
                crowd.setDestination(ids[i], *goal);
        crowd.update(1.0f / 60.0f);
        ++frame;
    }
    // One item is one agent's update, which makes rates comparable between crowd sizes.
    state.SetItemsProcessed(state.iterations() * agents);
}
BENCHMARK(NavCrowdUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
