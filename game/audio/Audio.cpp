#include "game/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/flow/playerPref.h"

void Audio::onEnable() {
    playerPref::loadData();
    apply(playerPref::Music == 1);
    // Without this a level's music would play on after the player switched music off in that level.
    AudioManager::musicSwitched.subscribe<&Audio::apply>(*this);
}

void Audio::onDisable() {
    AudioManager::musicSwitched.unsubscribe<&Audio::apply>(*this);
}

void Audio::apply(bool musicOn) {
    if (auto* source = entity().getComponent<engine::AudioSource>())
        source->setMute(!musicOn);
}

void Audio::registerType() {
    engine::Registry::add<Audio>("Audio");
}
