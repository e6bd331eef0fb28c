#include "engine/audio/AudioSource.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiRect.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace engine;

// A menu of `count` buttons in a grid, each an image with a text label on top, on one canvas.
void buildMenu(int count) {
    Reset::all();
    Entity& canvas = World::get().createEntity("Canvas");
    canvas.addComponent<Canvas>();
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const glm::vec2 cell(1920.0f / float(columns), 1080.0f / float(columns));
    for (int i = 0; i < count; ++i) {
        Entity& button = World::get().createEntity("Button" + std::to_string(i), &canvas);
        auto& rect = button.addComponent<UiRect>();
        rect.setAnchor({0, 0});
        rect.setPosition({(float(i % columns) + 0.5f) * cell.x, (float(i / columns) + 0.5f) * cell.y});
        rect.setSize(cell * 0.9f);
        button.addComponent<Image>();
        button.addComponent<Button>();
        World::get().createEntity("Label", &button).addComponent<Text>();
    }
}

// One hit test at the screen's centre, over the whole menu.
void BM_RaycastMenu(benchmark::State& state) {
    buildMenu(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(UiRaycaster::raycast({960, 540}));
    state.SetComplexityN(state.range(0));
    Reset::all();
}
BENCHMARK(BM_RaycastMenu)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// A whole tap on a button: press, release, click with its trace line.
void BM_TapButton(benchmark::State& state) {
    buildMenu(100);
    Trace::setCapacity(0); // the click lines would pile up over millions of taps
    for (auto _ : state) {
        PointerDispatcher::pointerDown(0, {960, 540});
        PointerDispatcher::pointerUp(0, {960, 540});
    }
    Reset::all();
}
BENCHMARK(BM_TapButton);

// A frame of simulated playback for many looping sources.
void BM_AudioFrame(benchmark::State& state) {
    Reset::all();
    auto clip = AudioClip::create("Loop", 2.0);
    for (int i = 0; i < state.range(0); ++i) {
        auto& source = World::get().createEntity("Speaker" + std::to_string(i)).addComponent<AudioSource>();
        source.setClip(clip);
        source.setLoop(true);
        source.play();
    }
    for (auto _ : state)
        World::get().step(1.0f / 60.0f);
    Reset::all();
}
BENCHMARK(BM_AudioFrame)->Arg(200);

} // namespace

BENCHMARK_MAIN();
