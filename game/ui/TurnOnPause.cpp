/*
 * Polls the active scene once per frame until it is the story scene, then makes a single attempt
 * to show the pause button.
 */
#include "game/ui/TurnOnPause.h"

#include "engine/content/Scenes.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

TurnOnPause::TurnOnPause() {
    wantHooks(engine::HookUpdate);
}

void TurnOnPause::onCreate() {
    pausebool = true;
}

void TurnOnPause::onUpdate() {
    if (!pausebool || engine::Scenes::activeIndex() != StoryBuildIndex)
        return;
    // Cleared before the button is looked at, so an empty reference or an already active button
    // ends the polling too.
    pausebool = false;
    engine::Entity* button = pausebutton.get();
    if (!button || button->activeSelf())
        return;
    button->setActive(true);
    engine::Trace::record("ui", "show " + button->path() + " true");
}

void TurnOnPause::registerType() {
    engine::Registry::add<TurnOnPause>("TurnOnPause").field("pausebutton", &TurnOnPause::pausebutton);
}
