// The exploration kit against the engine calls it is made of, in the same run:
//   aim   the interaction manager's every-frame aim (reach ray, interactable lookup, unchanged hint) among
//         1,000 colliders, against the raw ray cast of the same ray; goal within 1.3x, no allocation a frame
//   step  the player controller's physics step (controls, gravity, move, two events with listeners),
//         against the raw character-controller move of the same motion; goal within 1.3x
// Prints both sides (fastest of ten repetitions), the ratios and the allocations per aim. On a busy machine
// run it pinned and interleaved: taskset -c N bench_kit --benchmark_enable_random_interleaving=true

#include "bench/support/CountingAllocator.h"
#include "bench/support/Fastest.h"
#include "bench/support/FastestReporter.h"
#include "engine/content/Content.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/UiComponents.h"
#include "game/flow/EventsManager.h"
#include "platform/kit/InteractionManager.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/Readable.h"
#include "platform/kit/RegisterKit.h"
#include "platform/touch/RegisterTouch.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace engine;

constexpr int kColliders = 1000;
constexpr int kStepsBeforeReturn = 256; // the walk goes back to its start this often

struct Level {
    kit::PlayerController* player = nullptr;
    kit::InteractionManager* interaction = nullptr;
    glm::vec3 start{0.0f};
};

Entity& box(const std::string& name, glm::vec3 at, glm::vec3 size) {
    Entity& e = World::get().createEntity(name);
    e.transform().setPosition(at);
    e.addComponent<BoxCollider>().setSize(size);
    return e;
}

// A floor, 1,000 crates around the player, the shipped rig, and a note 2 m ahead at eye height.
Level& level() {
    static Level l = [] {
        Reset::all();
        registerPhysics();
        registerRender();
        registerUiComponents();
        touch::registerTouch();
        kit::registerKit();
        box("Floor", {0, -0.5f, 0}, {120, 1, 120});
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-40, 40), unit(0, 1);
        for (int i = 0; i < kColliders - 2; ++i) {
            glm::vec3 at{pos(rng), 0.5f + 2 * unit(rng), pos(rng)};
            if (std::abs(at.x) < 3 && at.z > -3 && at.z < 25)
                at.x += at.x < 0 ? -3 : 3; // keep the walk and the aim clear
            box("Crate" + std::to_string(i), at, glm::vec3(0.4f + unit(rng)));
        }
        Content::Result rig = Content::instantiate("Prefabs/PlayerRig");
        Level made;
        made.player = World::get().findByPath("PlayerRig/Player")->getComponent<kit::PlayerController>();
        made.interaction = made.player->entity().getComponent<kit::InteractionManager>();
        World::get().advance(0.2);
        const float eye = made.player->camera()->transform().position().y;
        Entity& note = box("Note", {0, eye, 2}, {0.5f, 0.5f, 0.1f});
        note.addComponent<kit::Note>();
        World::get().advance(0.05);
        made.start = made.player->transform().position();
        return made;
    }();
    return l;
}

void AimInteractionManager(benchmark::State& state) {
    Level& l = level();
    l.interaction->refresh();
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        l.interaction->refresh();
        benchmark::DoNotOptimize(l.interaction->aimed());
    }
    state.counters["allocs_per_aim"] = double(bench::allocationCount() - before) /
                                       double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["aimed"] = l.interaction->aimed() ? 1 : 0;
}

void AimRawRaycast(benchmark::State& state) {
    Level& l = level();
    const Ray ray = l.player->camera()->centreRay();
    QueryFilter filter;
    filter.ignoreOwner = Physics::ownerOf(l.player->entity());
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        auto hit = Physics::raycast(ray.origin, ray.direction, l.interaction->reach(), filter);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs_per_aim"] = double(bench::allocationCount() - before) /
                                       double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Listeners on both events, as the game has them (breathing sounds, stamina).
int heard = 0;
void listen() {
    static const bool done = [] {
        EventsManager::PlayerBreathingSoundEvent.subscribe(&heard, [](bool a, bool b) { heard += a + b; });
        EventsManager::OnPlayerRun.subscribe(&heard + 1, [] { ++heard; });
        return true;
    }();
    (void)done;
}

void StepPlayerController(benchmark::State& state) {
    Level& l = level();
    listen();
    ScriptedInput::move({0, 1});
    ScriptedInput::run(true);
    World::get().step(1.0f / 60.0f); // takes the held input in
    l.player->transform().setPosition(l.start);
    int n = 0;
    for (auto _ : state) {
        l.player->step();
        if (++n == kStepsBeforeReturn) {
            n = 0;
            l.player->transform().setPosition(l.start);
        }
    }
    benchmark::DoNotOptimize(heard);
}

void StepRawCharacterMove(benchmark::State& state) {
    Level& l = level();
    CharacterController* body = l.player->controller();
    l.player->transform().setPosition(l.start);
    float fall = 0;
    int n = 0;
    for (auto _ : state) {
        const float dt = Time::deltaTime();
        if (body->isGrounded() && fall > 0)
            fall = 0;
        fall += 9.81f * dt;
        body->move((l.player->transform().forward() * 4.5f - glm::vec3(0, fall, 0)) * dt);
        if (++n == kStepsBeforeReturn) {
            n = 0;
            l.player->transform().setPosition(l.start);
        }
    }
}

#define KIT_BENCH(name)                                                                                      \
    BENCHMARK(name)->Repetitions(10)->ComputeStatistics("min", bench::fastest)->ReportAggregatesOnly(true)
KIT_BENCH(AimInteractionManager);
KIT_BENCH(AimRawRaycast);
KIT_BENCH(StepPlayerController);
KIT_BENCH(StepRawCharacterMove);

// Reports as usual, then each pair's fastest repetitions side by side.
void printPair(const bench::FastestReporter& r, const char* kit, const char* raw) {
    const double k = r.seconds(kit), w = r.seconds(raw);
    if (k > 0 && w > 0)
        std::printf("%s %.0f ns, %s %.0f ns, ratio %.2fx (goal 1.30x)\n", kit, k * 1e9, raw, w * 1e9, k / w);
}

} // namespace

int main(int argc, char** argv) {
    return bench::runWithSummary(argc, argv, [](const bench::FastestReporter& r) {
        printPair(r, "AimInteractionManager", "AimRawRaycast");
        printPair(r, "StepPlayerController", "StepRawCharacterMove");
        for (const char* name : {"AimInteractionManager", "AimRawRaycast"})
            if (const bench::FastestReporter::Figure* f = r.find(name))
                if (auto a = f->counters.find("allocs_per_aim"); a != f->counters.end())
                    std::printf("%s: %.3f allocations per aim\n", name, a->second);
    });
}
