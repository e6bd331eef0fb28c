/*
 * Waits for a matching collider to enter, then asks the hub for a new track, runs the event list
 * bound in content and gives up its own object, in that order.
 */
#include "game/audio/BackgroundAudioTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

void BackgroundAudioTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase != engine::TriggerPhase::Enter || fired_ || !other.entity().compareTag(detectedTag))
        return;
    // Destruction waits for the end of the frame: a second entry in the same step must not fire again.
    fired_ = true;
    // With no listener the music request is skipped, but OnTriggerEntered still runs and the
    // object is still destroyed, so the trigger is spent either way.
    if (!EventsManager::currentBgMusicEvent.empty())
        EventsManager::currentBgMusicEvent.raise(newBgClipID, startingTime, delay);
    OnTriggerEntered.invoke();
    engine::World::get().destroy(entity());
}

void BackgroundAudioTrigger::registerType() {
    engine::Registry::add<BackgroundAudioTrigger>("BackgroundAudioTrigger")
        .field("newBgClipID", &BackgroundAudioTrigger::newBgClipID)
        .field("startingTime", &BackgroundAudioTrigger::startingTime)
        .field("delay", &BackgroundAudioTrigger::delay)
        .field("detectedTag", &BackgroundAudioTrigger::detectedTag)
        .field("OnTriggerEntered", &BackgroundAudioTrigger::OnTriggerEntered);
}
