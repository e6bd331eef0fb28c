#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <vector>

// A level's background music: answers the hub's currentBgMusicEvent (switch track with a cross-fade,
// settling at volume 0.1) and StopBgMusic (fade to silence) while enabled, and optionally asks for
// track 0 when it starts. It does not read the music switch; an `Audio` on the same object mutes the
// source when music is off.
//
// Each request runs as a sequence of this component (it ends with the component or when its object goes
// inactive); requests on one source are not serialised, the one finishing last decides the clip and the
// volume. An empty `bgMusics` logs one error line when created and makes every request do nothing.
// Main thread only; the handlers are safe from inside any raise of the hub.
class Background3dAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> bgSource;  // plays the music; set in content
    std::vector<engine::AudioClipPtr> bgMusics; // the tracks, by index; set in content
    bool canPlayOnStart = false;                // raise currentBgMusicEvent(0, 0, 0.1) when started
    bool firstTimePlay = true;                  // the next cross-fade starts from silence, without fade-out

    // currentBgMusicEvent: cross-fades to bgMusics[_index] from `_startingTime`, to volume 0.1, each half
    // taking `_delay`. An index outside the list (negative or too large) plays track 0. [Units: s]
    void SetBgAudio(int _index, float _startingTime, float _delay);
    // StopBgMusic: a cross-fade to volume 0 that leaves track 0 playing from its start. [Units: s]
    void StopBGMusic(float _delay);
    // Starts the cross-fade on `audioSource` as a sequence of this component and returns at once.
    void Fade(engine::Ref<engine::AudioSource> audioSource, float duration, float targetVolume,
              int _newClipIndex, float _startingTime);
    // The volume ramp (AudioFade::ramp), to await inside a sequence.
    static engine::Task StartFade(engine::Ref<engine::AudioSource> audioSource, float duration,
                                  float targetVolume);

    // "Background3dAudio": bgSource, bgMusics, canPlayOnStart; SetBgAudio is driven by the hub only,
    // StopBGMusic may also be bound.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
};
