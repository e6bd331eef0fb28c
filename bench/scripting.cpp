// Two costs of level scripting, each against its bare baseline in the same run:
//  - Triggers: a level of 300 trigger volumes (75 each of player task triggers, delayed event triggers,
//    guard triggers and handbook triggers) crossed by the player and 20 guards that move every physics
//    step, against the same scene whose volumes are bare trigger colliders (the guard volumes keep their
//    kinematic bodies, so the collision work is the same). A handbook trigger removes itself when the
//    player first enters it: the few on the player's row go early. Goal: within 1.2x per physics step.
//  - Show-hide groups: ShowGameObject(false / true in turn) to 200 groups of 10 objects, against switching
//    the same 2,000 objects directly. Goal: within 1.3x, and no heap allocation per raise.
// Run pinned to one core, for example: taskset -c 2 build/release/bench/bench_scripting
#include "bench/support/CountingAllocator.h"
#include "bench/support/Fastest.h"
#include "bench/support/Interleaved.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/HandBookManager.h"
#include "game/scripting/HandbookTrigger.h"
#include "game/scripting/LevelEventTrigger.h"
#include "game/scripting/RegisterScripting.h"
#include "game/scripting/ShowHideObject.h"
#include "game/scripting/TriggerEvent.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr float kStep = 0.02f; // seconds per physics step; one frame is one step
constexpr int kColumns = 20;   // the trigger grid is 20 x 15 volumes, 4 m apart
constexpr int kRows = 15;
constexpr float kSpacing = 4.0f; // metres
constexpr int kGuards = 20;
constexpr float kSpeed = 3.0f; // metres per second

void freshWorld() {
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    engine::Time::setFixedDeltaTime(kStep);
    registerScripting();
}

struct Movers {
    std::vector<engine::Entity*> all; // the player first
    double t = 0;
    void step() {
        t += kStep;
        const float width = kColumns * kSpacing;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Each walks its own row back and forth, through every volume of it.
            const float phase = float(std::fmod(t * kSpeed + double(i) * 7.0, 2.0 * width));
            const float x = phase < width ? phase : 2 * width - phase;
            const float z = float(i % kRows) * kSpacing;
            all[i]->transform().setPosition({x, 1, z});
        }
    }
};

// The level: with `scripted`, each volume carries its trigger component.
Movers buildLevel(bool scripted, long& fired) {
    engine::World& world = engine::World::get();
    if (scripted) {
        // The handbook the handbook triggers find (inactive, as content authors it).
        engine::Entity& panel = world.createEntity("Handbook");
        panel.setActive(false);
        panel.addComponent<HandBookManager>();
    }
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int kind = (row * kColumns + column) % 4;
            engine::Entity& e = world.createEntity("Volume");
            e.setActive(false);
            e.transform().setPosition({float(column) * kSpacing, 1, float(row) * kSpacing});
            auto& box = e.addComponent<engine::BoxCollider>();
            box.setSize({2, 3, 2});
            box.setTrigger(true);
            if (!scripted) {
                if (kind == 2)
                    e.addComponent<engine::RigidBody>().setKinematic(true);
            } else if (kind == 0) {
                auto& task = e.addComponent<LevelEventTrigger>();
                task.dontDestroyAfterTrigger = true;
                task.OnPlayerTriggered.add([&fired] { ++fired; });
            } else if (kind == 1) {
                auto& event = e.addComponent<TriggerEvent>();
                event.TimeDelay = 0.5f;
                event.TriggerEnterEvent.add([&fired] { ++fired; });
            } else if (kind == 2) {
                auto& guard = e.addComponent<LevelEventTrigger>();
                guard.triggerForGuard = true;
                guard.dontDestroyAfterTrigger = true;
                guard.OnPlayerTriggered.add([&fired] { ++fired; });
            } else {
                auto& note = e.addComponent<HandbookTrigger>();
                note.OnTriggerEntered.add([&fired] { ++fired; });
            }
            e.setActive(true);
        }
    Movers movers;
    engine::Entity& player = world.createEntity("Player");
    player.setTag("Player");
    player.addComponent<engine::CharacterController>();
    movers.all.push_back(&player);
    for (int i = 0; i < kGuards; ++i) {
        engine::Entity& guard = world.createEntity("Guard");
        guard.setTag("Enemy");
        guard.addComponent<engine::CapsuleCollider>();
        movers.all.push_back(&guard);
    }
    movers.step();
    world.step(kStep);
    return movers;
}

void runLevel(benchmark::State& state, bool scripted) {
    freshWorld();
    long fired = 0;
    Movers movers = buildLevel(scripted, fired);
    engine::World& world = engine::World::get();
    for (auto _ : state) {
        movers.step();
        world.step(kStep);
    }
    state.counters["fired/step"] = double(fired) / double(state.iterations());
    freshWorld();
}

void BM_TriggerLevelBare(benchmark::State& state) {
    runLevel(state, false);
}
void BM_TriggerLevelScripted(benchmark::State& state) {
    runLevel(state, true);
}
BENCHMARK(BM_TriggerLevelBare)->Repetitions(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_TriggerLevelScripted)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

constexpr int kGroups = 200;
constexpr int kPerGroup = 10;

std::vector<engine::Entity*> buildGroups(bool groups) {
    engine::World& world = engine::World::get();
    std::vector<engine::Entity*> objects;
    for (int g = 0; g < kGroups; ++g) {
        engine::Entity& root = world.createEntity("Group");
        ShowHideObject* group = groups ? &root.addComponent<ShowHideObject>() : nullptr;
        // Sized once, as a content load fills the list.
        if (group)
            group->hideObjects.reserve(kPerGroup);
        for (int i = 0; i < kPerGroup; ++i) {
            engine::Entity& object = world.createEntity("Item");
            objects.push_back(&object);
            if (group)
                group->AddGameObject(&object);
        }
    }
    world.step(kStep);
    return objects;
}

void BM_SetInactiveDirectly(benchmark::State& state) {
    freshWorld();
    const std::vector<engine::Entity*> objects = buildGroups(false);
    bool on = false;
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        for (engine::Entity* e : objects)
            e->setActive(on);
        on = !on;
    }
    state.counters["allocs/raise"] = double(bench::allocationCount() - before) / double(state.iterations());
    freshWorld();
}

// The same switching through the never-dangling handles that a group holds: the part of the groups' cost
// that is the handle's, not the event's.
void BM_SetInactiveThroughHandles(benchmark::State& state) {
    freshWorld();
    const std::vector<engine::Entity*> objects = buildGroups(false);
    const std::vector<engine::Ref<engine::Entity>> handles(objects.begin(), objects.end());
    bool on = false;
    for (auto _ : state) {
        for (const engine::Ref<engine::Entity>& h : handles)
            if (engine::Entity* e = h.get())
                e->setActive(on);
        on = !on;
    }
    freshWorld();
}

void BM_ShowGameObjectToGroups(benchmark::State& state) {
    freshWorld();
    const std::vector<engine::Entity*> objects = buildGroups(true);
    bool on = false;
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        EventsManager::ShowGameObject.raise(on);
        on = !on;
    }
    const std::size_t made = bench::allocationCount() - before;
    state.counters["allocs/raise"] = double(made) / double(state.iterations());
    if (made != 0)
        state.SkipWithError("a ShowGameObject raise allocated");
    if (objects.front()->activeSelf() == on)
        state.SkipWithError("the groups did not follow the raise");
    freshWorld();
}
// The same groups switched by calling each one's ShowObject, without the hub: the part of the groups' cost
// that is the raise's, not the groups' own.
void BM_ShowObjectOnEachGroup(benchmark::State& state) {
    freshWorld();
    const std::vector<engine::Entity*> objects = buildGroups(true);
    std::vector<ShowHideObject*> groups;
    for (const auto& e : engine::World::get().entities())
        if (auto* group = e->getComponent<ShowHideObject>())
            groups.push_back(group);
    bool on = false;
    for (auto _ : state) {
        for (ShowHideObject* group : groups)
            group->ShowObject(on);
        on = !on;
    }
    if (objects.front()->activeSelf() == on)
        state.SkipWithError("the groups did not follow the calls");
    freshWorld();
}
BENCHMARK(BM_SetInactiveDirectly)->Repetitions(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_SetInactiveThroughHandles)->Repetitions(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ShowObjectOnEachGroup)->Repetitions(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ShowGameObjectToGroups)->Repetitions(5)->ComputeStatistics("min", bench::fastest);

} // namespace

int main(int argc, char** argv) {
    return bench::runInterleaved(argc, argv);
}
