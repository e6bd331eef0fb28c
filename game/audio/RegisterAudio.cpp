/*
 * Gathers the registration of the audio components behind one call, which does its work the first
 * time only.
 */
#include "game/audio/RegisterAudio.h"

#include "game/audio/Audio.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Background3dAudio.h"
#include "game/audio/BackgroundAudioTrigger.h"
#include "game/audio/EnemyNearAudio.h"
#include "game/audio/PlayerSounds.h"
#include "game/audio/TurnOffAudios.h"

void registerAudio() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        // The lambda runs while the static is initialised, which C++ does once; a new audio
        // component needs its line here.
        AudioManager::registerType();
        Audio::registerType();
        TurnOffAudios::registerType();
        PlayerSounds::registerType();
        Background3dAudio::registerType();
        BackgroundAudioTrigger::registerType();
        EnemyNearAudio::registerType();
        return true;
    }();
    (void)done;
}
