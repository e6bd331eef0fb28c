/*
 * Fills the loading bar by the clock alone, starting from empty at each enable; it measures no
 * actual loading work.
 */
#include "game/ui/LoadingMenu.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace {
constexpr double FillSeconds = 5.0;
} // namespace

LoadingMenu::LoadingMenu() {
    wantHooks(engine::HookUpdate);
}

void LoadingMenu::onEnable() {
    fill_ = 0;
    show();
}

void LoadingMenu::onUpdate() {
    if (fill_ >= 1.0)
        return;
    // A frame of 0.5 s adds 0.1. Capping at exactly 1.0 lets the test above stop later frames, so
    // the trace is recorded once per fill.
    fill_ = std::min(1.0, fill_ + engine::Time::deltaTime() / FillSeconds);
    show();
    if (fill_ >= 1.0)
        engine::Trace::record("ui", "loading full");
}

void LoadingMenu::show() {
    if (engine::Image* bar = loadingBar.get())
        bar->setFillAmount(static_cast<float>(fill_));
}

void LoadingMenu::registerType() {
    engine::Registry::add<LoadingMenu>("LoadingMenu").field("loadingBar", &LoadingMenu::loadingBar);
}
