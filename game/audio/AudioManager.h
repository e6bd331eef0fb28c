#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

// The one player of the interface sounds and the background music track, and the owner of the music and
// sound switches (saved through playerPref). Lives on its own object, which survives scene loads; the
// first manager created becomes `instance` and later copies destroy their own objects.
//
// Interface sounds play as one-shots on the audio source of the manager's own object; the music plays on
// `bgSource`. A missing source or clip is skipped without a message. Every operation is safe from inside
// any hook or callback of the game; main thread only.
class AudioManager : public engine::Component {
public:
    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<AudioManager> instance;
    // Raised (untraced) at the end of every MusicToggle with its value, for the `Audio` components that
    // apply the switch to their own sources while enabled. Cleared on reset.
    static engine::Event<bool> musicSwitched;

    bool isMusic = true; // the music switch as last read from or written to playerPref::Music
    bool isSound = true; // the sound switch as last written by SoundToggle; no sound reads it

    // Interface clips, set in content.
    engine::AudioClipPtr Tap_Sound;
    engine::AudioClipPtr Tap_BackSound;
    engine::AudioClipPtr Play_Button;
    engine::AudioClipPtr Popup_Sound;
    engine::AudioClipPtr Buy_sound;
    engine::AudioClipPtr Low_Coins;
    engine::AudioClipPtr Selection_Sound;
    engine::AudioClipPtr Menu_Selection;
    engine::AudioClipPtr Level_Complete;
    engine::AudioClipPtr RingSound;

    engine::Ref<engine::AudioSource> bgSource; // plays the music track; set in content
    float bgCurrentVolume = 0;                 // last volume asked of SetBgMusic [Limit: 0..1]

    // Remembers `volume` and applies it (0 while music is off); a non-null `newMusic` becomes the track
    // and plays. A null clip changes the volume only.
    void SetBgMusic(engine::AudioClipPtr newMusic, float volume);
    void StopBGMusic();
    // On: saves Music 1, plays the track at bgCurrentVolume. Off: saves Music 0 and silences the track,
    // which keeps running. Saves the whole cache either way, then raises musicSwitched.
    void MusicToggle(bool value);
    // Saves Sound 1 or 0 and the whole cache.
    void SoundToggle(bool value);
    // isMusic becomes true exactly when the saved Music is 1 (any other value counts as off).
    void IsMusicOn();

    void TapSound();              // Tap_Sound
    void TapBackSound();          // Tap_BackSound
    void BackButtonSound();       // Play_Button
    void PopupSound();            // Popup_Sound
    void BuySound();              // Buy_sound
    void LowCoinsSound();         // Low_Coins
    void ModeSelectionSound();    // Selection_Sound
    void MenuSelectionSOund();    // Menu_Selection
    void LevelCompleteSound();    // Level_Complete
    void InstructionPanelSound(); // RingSound

    // "AudioManager": the clips and bgSource as fields; the sounds, the toggles and StopBGMusic as
    // operations content may bind.
    static void registerType();

protected:
    void onCreate() override;

private:
    void playOnce(const engine::AudioClipPtr& clip);

    engine::Ref<engine::AudioSource> source_; // the one on this object, for interface sounds
};
