/*
 * Plays menu sounds and background music and keeps the music and sound switches in step with the
 * saved preferences. onCreate claims the shared instance, loads the preferences and derives
 * isMusic from them. Music is switched off by volume, with bgCurrentVolume remembering the level
 * to return to, and MusicToggle passes each change on to other music sources through
 * musicSwitched.
 */
#include "game/audio/AudioManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "game/flow/Singleton.h"
#include "game/flow/playerPref.h"

engine::Ref<AudioManager> AudioManager::instance;
// With constinit the event is ready before dynamic initialisers run, so static setup in other
// files can already use it.
constinit engine::Event<bool> AudioManager::musicSwitched;

namespace {
// The comma expression yields true once the reset hook is added, which lets both registrations
// form one initialiser. A reset then clears the subscribers as well as the instance.
const bool registered = Singleton::clearOnReset(AudioManager::instance) &&
                        (engine::Reset::add([] { AudioManager::musicSwitched.clear(); }), true);
} // namespace

void AudioManager::onCreate() {
    (void)registered;
    // A copy still loads the saved switches before its object goes, as every manager does when created.
    Singleton::persistent(instance, *this);
    source_ = entity().getComponent<engine::AudioSource>();
    // The load has to precede IsMusicOn, which reads playerPref::Music.
    playerPref::loadData();
    IsMusicOn();
}

void AudioManager::SetBgMusic(engine::AudioClipPtr newMusic, float volume) {
    // Remembered even when music is off or no source is wired, so a later MusicToggle(true) can
    // restore it. Called with 0.6 while off, the source gets 0, and turning music on gives 0.6.
    bgCurrentVolume = volume;
    engine::AudioSource* bg = bgSource.get();
    if (!bg)
        return;
    bg->setVolume(isMusic ? volume : 0.0f);
    // A null clip changes only the volume and leaves the current clip as it is.
    if (!newMusic)
        return;
    bg->setClip(std::move(newMusic));
    bg->play();
}

void AudioManager::StopBGMusic() {
    if (engine::AudioSource* bg = bgSource.get())
        bg->stop();
}

void AudioManager::MusicToggle(bool value) {
    playerPref::Music = value ? 1 : 0;
    isMusic = value;
    if (engine::AudioSource* bg = bgSource.get()) {
        if (value) {
            bg->play();
            bg->setVolume(bgCurrentVolume);
        } else {
            bg->setVolume(0.0f);
        }
    }
    // Saving comes before the event, so a listener that reloads the preferences, as Audio does
    // when enabled, reads the new value.
    playerPref::saveData();
    musicSwitched.raise(value);
}

void AudioManager::SoundToggle(bool value) {
    playerPref::Sound = value ? 1 : 0;
    isSound = value;
    playerPref::saveData();
}

void AudioManager::IsMusicOn() {
    isMusic = playerPref::Music == 1;
}

void AudioManager::playOnce(const engine::AudioClipPtr& clip) {
    // One-shots use the source on the manager's own object, found in onCreate; without one the
    // sound is skipped.
    if (engine::AudioSource* source = source_.get())
        source->playOneShot(clip);
}

void AudioManager::TapSound() {
    playOnce(Tap_Sound);
}
void AudioManager::TapBackSound() {
    playOnce(Tap_BackSound);
}
void AudioManager::BackButtonSound() {
    playOnce(Play_Button);
}
void AudioManager::PopupSound() {
    playOnce(Popup_Sound);
}
void AudioManager::BuySound() {
    playOnce(Buy_sound);
}
void AudioManager::LowCoinsSound() {
    playOnce(Low_Coins);
}
void AudioManager::ModeSelectionSound() {
    playOnce(Selection_Sound);
}
void AudioManager::MenuSelectionSOund() {
    playOnce(Menu_Selection);
}
void AudioManager::LevelCompleteSound() {
    playOnce(Level_Complete);
}
void AudioManager::InstructionPanelSound() {
    playOnce(RingSound);
}

void AudioManager::registerType() {
    // The strings are the names the registry knows, so changing the spelling of MenuSelectionSOund
    // there would rename the operation.
    engine::Registry::add<AudioManager>("AudioManager")
        .field("Tap_Sound", &AudioManager::Tap_Sound)
        .field("Tap_BackSound", &AudioManager::Tap_BackSound)
        .field("Play_Button", &AudioManager::Play_Button)
        .field("Popup_Sound", &AudioManager::Popup_Sound)
        .field("Buy_sound", &AudioManager::Buy_sound)
        .field("Low_Coins", &AudioManager::Low_Coins)
        .field("Selection_Sound", &AudioManager::Selection_Sound)
        .field("Menu_Selection", &AudioManager::Menu_Selection)
        .field("Level_Complete", &AudioManager::Level_Complete)
        .field("RingSound", &AudioManager::RingSound)
        .field("bgSource", &AudioManager::bgSource)
        .operation("StopBGMusic", &AudioManager::StopBGMusic)
        .operation("MusicToggle", &AudioManager::MusicToggle)
        .operation("SoundToggle", &AudioManager::SoundToggle)
        .operation("TapSound", &AudioManager::TapSound)
        .operation("TapBackSound", &AudioManager::TapBackSound)
        .operation("BackButtonSound", &AudioManager::BackButtonSound)
        .operation("PopupSound", &AudioManager::PopupSound)
        .operation("BuySound", &AudioManager::BuySound)
        .operation("LowCoinsSound", &AudioManager::LowCoinsSound)
        .operation("ModeSelectionSound", &AudioManager::ModeSelectionSound)
        .operation("MenuSelectionSOund", &AudioManager::MenuSelectionSOund)
        .operation("LevelCompleteSound", &AudioManager::LevelCompleteSound)
        .operation("InstructionPanelSound", &AudioManager::InstructionPanelSound);
}
