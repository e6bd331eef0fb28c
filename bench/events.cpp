// Cost of raising an event against a plain loop over std::function handlers, with a count of heap
// allocations made while raising (global operator new is replaced here to count them).
// Goal: a named event with the trace keeping nothing within 1.5x of the plain loop at 1, 10 and 100
// handlers, allocating nothing; the unnamed event within 1.5x at one handler.
#include "bench/support/CountingAllocator.h"
#include "bench/support/Fastest.h"
#include "engine/core/Event.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {

class Counter : public engine::Component {
public:
    // Out of line in both loops, so each calls the same handler.
    [[gnu::noinline]] void onValue(int v) { sum += v; }
    [[gnu::noinline]] void onFlag(bool v) { sum += v ? 1 : 0; }
    long sum = 0;
};

std::vector<Counter*> makeCounters(int n) {
    std::vector<Counter*> counters;
    for (int i = 0; i < n; ++i)
        counters.push_back(&engine::World::get().createEntity("counter").addComponent<Counter>());
    return counters;
}

void clearWorld() {
    engine::World::get().clear();
}

// Reports allocations per raise and fails the run when an event's raise allocates.
void countAllocations(benchmark::State& state, std::size_t before, bool mustBeZero) {
    const std::size_t made = bench::allocationCount() - before;
    state.counters["allocs/raise"] = double(made) / double(state.iterations());
    if (mustBeZero && made != 0)
        state.SkipWithError("raising allocated");
}

// Every loop at 1, 10 and 100 handlers, keeping the fastest repetition: other work on the machine only
// ever slows a run down.
void listenerCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(10)->Arg(100)->ComputeStatistics("min", bench::fastest);
}

// The baseline: a plain loop over the handlers.
void runLoop(benchmark::State& state, const std::vector<std::function<void(int)>>& handlers) {
    const std::size_t before = bench::allocationCount();
    int v = 0;
    for (auto _ : state) {
        for (const auto& h : handlers)
            h(v);
        ++v;
    }
    countAllocations(state, before, false);
    clearWorld();
}

void BM_StdFunctionLoop(benchmark::State& state) {
    std::vector<std::function<void(int)>> handlers;
    for (Counter* c : makeCounters(int(state.range(0))))
        handlers.push_back([c](int v) { c->onValue(v); });
    runLoop(state, handlers);
}
BENCHMARK(BM_StdFunctionLoop)->Apply(listenerCounts);

// The same loop with the liveness check the event does: handlers hold their component by handle.
void BM_StdFunctionLoopChecked(benchmark::State& state) {
    std::vector<std::function<void(int)>> handlers;
    for (Counter* c : makeCounters(int(state.range(0))))
        handlers.push_back([c = engine::Ref<Counter>(c)](int v) {
            if (Counter* live = c.get())
                live->onValue(v);
        });
    runLoop(state, handlers);
}
BENCHMARK(BM_StdFunctionLoopChecked)->Apply(listenerCounts);

void BM_EventRaise(benchmark::State& state) {
    engine::Event<int> event;
    for (Counter* c : makeCounters(int(state.range(0))))
        event.subscribe<&Counter::onValue>(*c);
    const std::size_t before = bench::allocationCount();
    int v = 0;
    for (auto _ : state)
        event.raise(v++);
    countAllocations(state, before, true);
    clearWorld();
}
BENCHMARK(BM_EventRaise)->Apply(listenerCounts);

// Methods given at run time: called through a stored method pointer.
void BM_EventRaiseStoredMethod(benchmark::State& state) {
    engine::Event<int> event;
    for (Counter* c : makeCounters(int(state.range(0))))
        event.subscribe(*c, &Counter::onValue);
    const std::size_t before = bench::allocationCount();
    int v = 0;
    for (auto _ : state)
        event.raise(v++);
    countAllocations(state, before, true);
    clearWorld();
}
BENCHMARK(BM_EventRaiseStoredMethod)->Apply(listenerCounts);

// A hub event: named, with the trace keeping nothing, so the raise formats no trace text.
void BM_NamedEventRaiseTraceOff(benchmark::State& state) {
    engine::Event<bool> event("ShowGameObject");
    for (Counter* c : makeCounters(int(state.range(0))))
        event.subscribe<&Counter::onFlag>(*c);
    engine::Trace::setCapacity(0);
    const std::size_t before = bench::allocationCount();
    bool v = false;
    for (auto _ : state) {
        event.raise(v);
        v = !v;
    }
    countAllocations(state, before, true);
    engine::Trace::setCapacity(std::size_t(-1));
    clearWorld();
}
BENCHMARK(BM_NamedEventRaiseTraceOff)->Apply(listenerCounts);

// The same with the trace keeping its lines: the allocations are the trace's own lines.
void BM_NamedEventRaiseTraceKept(benchmark::State& state) {
    engine::Event<bool> event("ShowGameObject");
    for (Counter* c : makeCounters(int(state.range(0))))
        event.subscribe<&Counter::onFlag>(*c);
    engine::Trace::clear();
    const std::size_t before = bench::allocationCount();
    bool v = false;
    for (auto _ : state) {
        event.raise(v);
        v = !v;
        if (engine::Trace::lines().size() == 4096)
            engine::Trace::clear();
    }
    countAllocations(state, before, false);
    engine::Trace::clear();
    clearWorld();
}
BENCHMARK(BM_NamedEventRaiseTraceKept)->Apply(listenerCounts);

} // namespace

BENCHMARK_MAIN();
