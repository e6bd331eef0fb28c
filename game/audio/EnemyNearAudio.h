#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Collider;
}

// Danger music: each frame it watches the sphere of radius `nearbyDistance` around its object for
// colliders in `detectedLayer`. The first "Player"-tagged one found while nothing is detected starts a
// detection (StopBgMusic(delay), then currentEnemyNearbyMusicEvent(0, 0, delay)); once the sphere holds
// no collider at all the detection is released (StopEnemyNearbyMusic(delay), then
// currentBgMusicEvent(0, 0, delay)). Exactly one start and one release per detection, each event raised
// only when it has listeners. A mask that catches a collider staying in the sphere (the guard's own)
// never releases: content gives `detectedLayer` the player's layer only.
//
// While enabled every instance answers the nearby events on its own `mAudioSource`, whoever raised them.
// Fades run as sequences of this component and end with it. An empty `nearbyMusics` logs one error line
// when created and makes every request do nothing. The watch reuses one buffer: no allocation per frame
// once it has grown. Main thread only; the handlers are safe from inside any raise of the hub.
class EnemyNearAudio : public engine::Component {
public:
    EnemyNearAudio();

    engine::Ref<engine::AudioSource> mAudioSource;  // plays the nearby track; set in content
    std::vector<engine::AudioClipPtr> nearbyMusics; // index 0 is the one a detection asks for
    glm::vec4 detectionColor{1.0f};                 // r, g, b, a of the debug drawing
    float nearbyDistance = 0;                       // [Units: m] watched radius and audible range
    float delay = 0.1f;                             // [Units: s] each fade this component asks for
    std::uint32_t detectedLayer = 0;                // layer mask the watch considers
    bool showGizmo = true;
    bool isDetected = false;   // the player was noticed and the sphere has not been empty since
    bool canStopMusic = false; // a release is owed for the last detection

    // currentEnemyNearbyMusicEvent: fades mAudioSource out, plays nearbyMusics[_index] from
    // `_startingTime` and fades it in to 0.1, each half taking `_delay`. An index outside the list
    // (negative or too large) plays track 0. [Units: s]
    void SetNeaybyAudio(int _index, float _startingTime, float _delay);
    // StopEnemyNearbyMusic: the same cross-fade to volume 0, leaving track 0 playing. [Units: s]
    void StopNearbyMusic(float _delay);
    // Starts the cross-fade on `audioSource` as a sequence of this component and returns at once.
    void Fade(engine::Ref<engine::AudioSource> audioSource, float duration, float targetVolume,
              int _newClipIndex, float _startingTime);
    // The volume ramp (AudioFade::ramp), to await inside a sequence.
    static engine::Task StartFade(engine::Ref<engine::AudioSource> audioSource, float duration,
                                  float targetVolume);

    // The debug drawing of the selected object: a wire sphere of radius nearbyDistance in detectionColor
    // at alpha 0.3, through the guards' GizmoRecorder, when showGizmo is set.
    void OnDrawGizmosSelected() const;

    // "EnemyNearAudio": every field above but the two detection flags.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    std::vector<engine::Collider*> found_; // reused every frame
};
