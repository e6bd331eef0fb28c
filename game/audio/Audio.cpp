#include "game/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/flow/playerPref.h"

void Audio::onEnable() {
    playerPref::loadData();
    if (auto* source = entity().getComponent<engine::AudioSource>())
        source->setMute(playerPref::Music != 1);
}

void Audio::registerType() {
    engine::Registry::add<Audio>("Audio");
}
