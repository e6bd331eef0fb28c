// One late frame of 100 live direction indicators (the registry resolving each target, projecting it
// through the player camera, placing it on screen or on the inset edge and checking whether its state
// changed enough for a trace row), against the bare projection and edge math for the same 100 target
// transforms written directly. Goal: within 1.5 times the bare loop.
#include "bench/support/Fastest.h"
#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "platform/indicators/IndicatorRegistry.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int Targets = 100;
constexpr float Margin = 60.0f;

struct Scene {
    engine::Camera* camera = nullptr;
    indicators::IndicatorRegistry* registry = nullptr;
    std::vector<engine::Entity*> targets;
};

// The player's camera at eye height, turned a little, and 100 goals on rings around it: some on screen,
// some off to the sides, some behind.
Scene makeScene() {
    engine::Trace::setCapacity(0);
    engine::World& world = engine::World::get();
    Scene s;
    engine::Entity& player = world.createEntity("Player");
    engine::Entity& eye = world.createEntity("PlayerCamera", &player);
    eye.transform().setPosition({0, 1.7f, 0});
    player.transform().setEulerAngles({0, 20, 0});
    s.camera = &eye.addComponent<engine::Camera>();
    s.registry = &world.createEntity("Indicators").addComponent<indicators::IndicatorRegistry>();
    s.registry->player = &player;
    s.registry->playerCamera = s.camera;
    s.registry->margin = Margin;
    for (int i = 0; i < Targets; ++i) {
        const float turn = glm::radians(360.0f * float(i) / Targets);
        const float radius = 5.0f + float(i % 7) * 4.0f;
        engine::Entity& goal = world.createEntity("Goal");
        goal.transform().setPosition({radius * std::sin(turn), float(i % 3), radius * std::cos(turn)});
        s.registry->CreateDirectionIndicator(goal, indicators::IndicatorType::Waypoint);
        s.targets.push_back(&goal);
    }
    s.registry->placeIndicators();
    return s;
}

void BM_IndicatorLateFrame(benchmark::State& state) {
    Scene s = makeScene();
    if (s.registry->indicators().size() != std::size_t(Targets))
        state.SkipWithError("the registry does not hold the 100 indicators");
    for (auto _ : state) {
        s.registry->placeIndicators();
        benchmark::ClobberMemory();
    }
    engine::World::get().clear();
}
BENCHMARK(BM_IndicatorLateFrame)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

struct Placed {
    bool onScreen;
    glm::vec2 position;
    float angle;
};

void BM_BareProjectionAndEdge(benchmark::State& state) {
    Scene s = makeScene();
    std::vector<Placed> placed(s.targets.size());
    for (auto _ : state) {
        const engine::Transform& eye = s.camera->transform();
        const glm::vec3 origin = eye.position();
        const glm::quat toLocal = glm::inverse(eye.rotation());
        const glm::vec2 screen(float(engine::Screen::width()), float(engine::Screen::height()));
        const float pixels = screen.y * 0.5f / std::tan(glm::radians(s.camera->fieldOfView()) * 0.5f);
        const glm::vec2 centre = screen * 0.5f;
        const glm::vec2 half = glm::max(centre - Margin, glm::vec2(0.0f));
        for (std::size_t i = 0; i < s.targets.size(); ++i) {
            const glm::vec3 v = toLocal * (s.targets[i]->transform().position() - origin);
            Placed& p = placed[i];
            if (v.z > 0) {
                const glm::vec2 at = centre + glm::vec2(v.x, v.y) / v.z * pixels;
                if (std::abs(at.x - centre.x) <= half.x && std::abs(at.y - centre.y) <= half.y) {
                    p = {true, at, 0};
                    continue;
                }
            }
            glm::vec2 d(v.x, v.y);
            if (d == glm::vec2(0.0f))
                d = {0, -1};
            constexpr float none = std::numeric_limits<float>::infinity();
            const float t =
                std::min(d.x != 0 ? half.x / std::abs(d.x) : none, d.y != 0 ? half.y / std::abs(d.y) : none);
            float angle = glm::degrees(std::atan2(d.y, d.x));
            p = {false, centre + d * t, angle < 0 ? angle + 360.0f : angle};
        }
        benchmark::DoNotOptimize(placed.data());
        benchmark::ClobberMemory();
    }
    engine::World::get().clear();
}
BENCHMARK(BM_BareProjectionAndEdge)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
