// Cost of the menus on the shipped start-up scene (every menu and popup panel, the top bar, the loading
// screen and the message box): switching menus and popups, showing and answering a message, and one frame
// of the menu screen.
#include "engine/audio/AudioComponents.h"
#include "engine/content/Content.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"
#include "game/audio/RegisterAudio.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadNextScene.h"
#include "game/flow/RegisterFlow.h"
#include "game/services/RegisterServices.h"
#include "game/ui/MessageBox.h"
#include "game/ui/RegisterUi.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>

namespace {

using engine::World;

// A fresh program with the start-up scene loaded and its first frame run (the top bar is up).
UIManager& startup() {
    static const bool registered = [] {
        engine::registerUiComponents();
        engine::registerAudioComponents();
        registerFlow();
        GameManager::registerType();
        LoadNextScene::registerType();
        registerAudio();
        registerServices();
        registerUi();
        return true;
    }();
    (void)registered;
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    engine::Content::loadScene("Scenes/Startup.json");
    World::get().step(1.0f / 60);
    return *UIManager::instance;
}

void BM_LoadMenu(benchmark::State& state) {
    UIManager& ui = startup();
    bool flip = false;
    for (auto _ : state) {
        ui.LoadMenu(flip ? Menus::MainMenu : Menus::ModeSelection);
        flip = !flip;
    }
    engine::Reset::all();
}
BENCHMARK(BM_LoadMenu);

void BM_LoadPopup(benchmark::State& state) {
    UIManager& ui = startup();
    bool flip = false;
    for (auto _ : state) {
        ui.LoadPopup(flip ? Popups::HUD : Popups::Pause);
        flip = !flip;
    }
    engine::Reset::all();
}
BENCHMARK(BM_LoadPopup);

void BM_MessageShownAndAnswered(benchmark::State& state) {
    UIManager& ui = startup();
    MessageBox& box = *ui.Message->getComponent<MessageBox>();
    int answered = 0;
    for (auto _ : state) {
        ui.DisplayMessageBox(MessageBoxType::Message, "Do You want To Watch Ad to Earn coin ?", true, true,
                             false, [&answered] { ++answered; }, {}, {});
        box.ActionButtonYes();
    }
    benchmark::DoNotOptimize(answered);
    engine::Reset::all();
}
BENCHMARK(BM_MessageShownAndAnswered);

// A frame with the main menu and the top bar up, the splash still there and the ads network running.
void BM_MenuFrame(benchmark::State& state) {
    UIManager& ui = startup();
    ui.LoadMenu(Menus::MainMenu);
    for (auto _ : state)
        World::get().step(1.0f / 60);
    engine::Reset::all();
}
BENCHMARK(BM_MenuFrame);

} // namespace

BENCHMARK_MAIN();
