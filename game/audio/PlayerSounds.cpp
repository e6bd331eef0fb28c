/*
 * Starts and stops one breathing clip on one source in answer to hub events. SetBreathSound
 * compares the request with what the source is doing and acts only on a difference, so repeated
 * identical requests are harmless. Both level endings share StopBreathingSounds, and the three
 * subscriptions last from onEnable to onDisable.
 */
#include "game/audio/PlayerSounds.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

void PlayerSounds::onCreate() {
    if (breathSounds.size() < 2)
        engine::Log::error(
            fmt::format("PlayerSounds {}: breathSounds holds {} clips, the breathing is the second; "
                        "no breathing",
                        entity().path(), breathSounds.size()));
}

void PlayerSounds::onEnable() {
    EventsManager::PlayerBreathingSoundEvent.subscribe<&PlayerSounds::SetBreathSound>(*this);
    EventsManager::OnLevelFailed.subscribe<&PlayerSounds::StopBreathingSounds>(*this);
    EventsManager::OnLevelCompleted.subscribe<&PlayerSounds::StopBreathingSounds>(*this);
}

void PlayerSounds::onDisable() {
    EventsManager::PlayerBreathingSoundEvent.unsubscribe<&PlayerSounds::SetBreathSound>(*this);
    EventsManager::OnLevelFailed.unsubscribe<&PlayerSounds::StopBreathingSounds>(*this);
    EventsManager::OnLevelCompleted.unsubscribe<&PlayerSounds::StopBreathingSounds>(*this);
}

void PlayerSounds::SetBreathSound(bool _canPlayer, bool _state) {
    engine::AudioSource* source = mSource.get();
    if (!source)
        return;
    // Only (true, false) gets in here; (true, true), (false, false) and (false, true) all go to
    // the stop branch.
    if (_canPlayer && !_state) {
        if (breathSounds.size() < 2)
            return;
        // Assigned only when it differs, so a repeated request leaves the clip of a running source
        // alone.
        if (source->clip() != breathSounds[1])
            source->setClip(breathSounds[1]);
        // Checked after the clip, so that a source already playing is not started again from the
        // beginning.
        if (!source->isPlaying())
            source->play();
    } else if (source->isPlaying()) {
        source->stop();
    }
}

void PlayerSounds::StopBreathingSounds() {
    if (engine::AudioSource* source = mSource.get())
        source->stop();
}

void PlayerSounds::registerType() {
    engine::Registry::add<PlayerSounds>("PlayerSounds")
        .field("breathSounds", &PlayerSounds::breathSounds)
        .field("mSource", &PlayerSounds::mSource);
}
