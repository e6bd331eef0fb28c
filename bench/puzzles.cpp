// Ambient lights against the work they are made of, in the same run:
//   flicker  a frame of 100 flickering lights (jitter target, glide, moving average, the target's log line)
//            through the world, against a raw loop doing the same draws, arithmetic and log formatting on
//            plain arrays; goal within 1.5x
//   probe    a frame of 200 greeting NPCs probing for the player (none in front of them), against the same
//            200 sphere casts made directly; goal within 1.2x
// Fastest of ten repetitions. On a busy machine run it pinned: taskset -c N bench_puzzles

#include "bench/support/Fastest.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/RandomPoint.h"
#include "game/puzzles/ChatSystem.h"
#include "game/puzzles/Flickering.h"

#include <array>
#include <benchmark/benchmark.h>
#include <deque>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLights = 100;
constexpr float kFrame = 1.0f / 60;
constexpr int kClearEvery = 600; // frames between log clears, on both sides

void BM_FlickerFrame(benchmark::State& state) {
    engine::Reset::all();
    engine::Log::echoToStderr(false);
    engine::World& world = engine::World::get();
    for (int i = 0; i < kLights; ++i) {
        engine::Entity& e = world.createEntity("Lamp");
        e.transform().setPosition({float(i), 2, 0});
        e.addComponent<engine::Light>();
        e.addComponent<Flickering>();
    }
    world.step(kFrame);
    int frames = 0;
    for (auto _ : state) {
        world.step(kFrame);
        if (++frames % kClearEvery == 0)
            engine::Log::clear();
    }
    engine::Reset::all();
}

struct RawLight {
    glm::vec3 start{0.0f}, position{0.0f}, target{0.0f};
    float sinceRefresh = 9999;
    std::deque<float> samples;
    float sum = 0;
    float intensity = 0;
};

void BM_FlickerRaw(benchmark::State& state) {
    engine::Reset::all();
    std::array<RawLight, kLights> lights;
    for (int i = 0; i < kLights; ++i)
        lights[std::size_t(i)].start = lights[std::size_t(i)].position = {float(i), 2, 0};
    std::vector<std::string> log;
    int frames = 0;
    for (auto _ : state) {
        for (RawLight& l : lights) {
            if (l.sinceRefresh > 0.15f) {
                l.target = l.start + engine::randomInsideUnitSphere() * 0.5f;
                log.push_back(fmt::format("({:.2f}, {:.2f}, {:.2f})", l.target.x, l.target.y, l.target.z));
                l.sinceRefresh = 0;
            } else {
                l.sinceRefresh += kFrame;
            }
            const float t = std::min(kFrame * 2.5f, 1.0f);
            l.position = l.position * (1.0f - t) + l.target * t;
            while (!l.samples.empty() && l.samples.size() >= 5) {
                l.sum -= l.samples.front();
                l.samples.pop_front();
            }
            const float sample = engine::Random::range(0.0f, 1.0f);
            l.samples.push_back(sample);
            l.sum += sample;
            l.intensity = l.sum / float(l.samples.size());
        }
        benchmark::DoNotOptimize(lights);
        if (++frames % kClearEvery == 0)
            log.clear();
    }
}

constexpr int kNpcs = 200;

// 200 NPCs on a grid, each facing +Z with nothing in front; the player stands behind them.
std::vector<engine::Entity*> npcs() {
    engine::Reset::all();
    engine::World& world = engine::World::get();
    auto dialogue = std::make_shared<ChatScriptable>();
    dialogue->Dialogs = {{DialogsType::Greeting, {{"Hello", "Hi"}}}};
    engine::Entity& player = world.createEntity("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, -50});
    player.addComponent<engine::BoxCollider>();
    std::vector<engine::Entity*> out;
    for (int i = 0; i < kNpcs; ++i) {
        engine::Entity& e = world.createEntity("Npc");
        e.setActive(false);
        e.setTag("npc");
        e.transform().setPosition({float(i % 20) * 3.0f, 0, float(i / 20) * 3.0f});
        e.addComponent<engine::BoxCollider>();
        e.addComponent<ChatSystem>().ChatData = engine::DataAsset<ChatScriptable>(dialogue, "Dialogue/Bench");
        e.setActive(true);
        out.push_back(&e);
    }
    world.step(kFrame);
    return out;
}

void BM_ProbeFrame(benchmark::State& state) {
    npcs();
    for (auto _ : state)
        engine::World::get().step(kFrame);
    engine::Reset::all();
}

void BM_ProbeRaw(benchmark::State& state) {
    std::vector<engine::Entity*> all = npcs();
    for (auto _ : state)
        for (engine::Entity* e : all) {
            engine::QueryFilter filter;
            filter.ignoreOwner = engine::Physics::ownerOf(*e);
            benchmark::DoNotOptimize(engine::Physics::sphereCast(e->transform().position(), 1.0f,
                                                                 e->transform().forward(), 10.0f, filter));
        }
    engine::Reset::all();
}

BENCHMARK(BM_ProbeFrame)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProbeRaw)->Repetitions(10)->ComputeStatistics("min", bench::fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlickerFrame)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FlickerRaw)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
