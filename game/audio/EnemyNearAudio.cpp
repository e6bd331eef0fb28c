/*
 * Polls a sphere every frame and turns its contents into one start and one release of the danger
 * music. onUpdate never touches the audio source: it raises hub events, and the handlers
 * subscribed in onEnable bring the nearby ones back to Fade, which starts the cross-fade.
 * isDetected and canStopMusic carry the state from frame to frame.
 */
#include "game/audio/EnemyNearAudio.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/GizmoRecorder.h"
#include "game/audio/AudioFade.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Tags.h"

#include <fmt/format.h>

namespace {
constexpr float kNearTrackVolume = 0.1f;
} // namespace

EnemyNearAudio::EnemyNearAudio() {
    wantHooks(engine::HookUpdate);
}

void EnemyNearAudio::onCreate() {
    if (nearbyMusics.empty())
        engine::Log::error(
            fmt::format("EnemyNearAudio {}: nearbyMusics is empty; no nearby music plays", entity().path()));
}

void EnemyNearAudio::onEnable() {
    EventsManager::currentEnemyNearbyMusicEvent.subscribe<&EnemyNearAudio::SetNeaybyAudio>(*this);
    EventsManager::StopEnemyNearbyMusic.subscribe<&EnemyNearAudio::StopNearbyMusic>(*this);
}

void EnemyNearAudio::onDisable() {
    EventsManager::currentEnemyNearbyMusicEvent.unsubscribe<&EnemyNearAudio::SetNeaybyAudio>(*this);
    EventsManager::StopEnemyNearbyMusic.unsubscribe<&EnemyNearAudio::StopNearbyMusic>(*this);
}

void EnemyNearAudio::onStart() {
    engine::AudioSource* source = mAudioSource.get();
    if (!source)
        return;
    // Applied once, at start: changing nearbyDistance later moves the watched radius and the debug
    // sphere but not the audible range. Zero or a negative value leaves the source's own range in
    // place.
    if (nearbyDistance > 0)
        source->setMaxDistance(nearbyDistance);
    else
        engine::Log::error(
            fmt::format("EnemyNearAudio {}: nearbyDistance {} is not a positive range; the audible "
                        "range stays {}",
                        entity().path(), nearbyDistance, source->maxDistance()));
}

void EnemyNearAudio::onUpdate() {
    // Start and release use different tests: a start needs a Player tag, a release needs found_ to
    // be empty. With a crate in the mask, {crate} does nothing, {crate, player} starts, {crate}
    // alone keeps the detection, and {} releases it.
    engine::Physics::overlapSphere(transform().position(), nearbyDistance, found_, detectedLayer);
    if (!isDetected) {
        for (const engine::Collider* c : found_) {
            if (!c->entity().compareTag(Tags::Player))
                continue;
            // Both flags are set before the raises, so handlers already see the detection as
            // begun.
            isDetected = true;
            canStopMusic = true;
            if (!EventsManager::StopBgMusic.empty())
                EventsManager::StopBgMusic.raise(delay);
            if (!EventsManager::currentEnemyNearbyMusicEvent.empty())
                EventsManager::currentEnemyNearbyMusicEvent.raise(0, 0.0f, delay);
            // One player collider is enough; leaving here also means found_ is not walked any
            // further after the handlers have run.
            break;
        }
    }
    if (found_.empty() && isDetected)
        isDetected = false;
    // canStopMusic turns the lasting "nothing detected" state into a single release; without it
    // the two events below would be raised on every quiet frame.
    if (!isDetected && canStopMusic) {
        canStopMusic = false;
        if (!EventsManager::StopEnemyNearbyMusic.empty())
            EventsManager::StopEnemyNearbyMusic.raise(delay);
        if (!EventsManager::currentBgMusicEvent.empty())
            EventsManager::currentBgMusicEvent.raise(0, 0.0f, delay);
    }
}

void EnemyNearAudio::SetNeaybyAudio(int _index, float _startingTime, float _delay) {
    Fade(mAudioSource, _delay, kNearTrackVolume, AudioFade::trackOrFirst(_index, nearbyMusics.size()),
         _startingTime);
}

void EnemyNearAudio::StopNearbyMusic(float _delay) {
    // The target volume of 0 does the silencing; index 0 only satisfies Fade, which needs a clip
    // to switch to.
    Fade(mAudioSource, _delay, 0.0f, 0, 0.0f);
}

void EnemyNearAudio::Fade(engine::Ref<engine::AudioSource> audioSource, float duration, float targetVolume,
                          int _newClipIndex, float _startingTime) {
    if (_newClipIndex < 0 || std::size_t(_newClipIndex) >= nearbyMusics.size())
        return;
    // The last argument is always false, so even the first fade here has its fade-out half, unlike
    // in Background3dAudio. With a delay of 0.1 the whole change takes 0.2 s.
    startSequence(AudioFade::crossFade(std::move(audioSource), duration, targetVolume,
                                       nearbyMusics[std::size_t(_newClipIndex)], _startingTime, false));
}

engine::Task EnemyNearAudio::StartFade(engine::Ref<engine::AudioSource> audioSource, float duration,
                                       float targetVolume) {
    return AudioFade::ramp(std::move(audioSource), duration, targetVolume);
}

void EnemyNearAudio::OnDrawGizmosSelected() const {
    if (!showGizmo)
        return;
    GizmoRecorder::wireSphere(entity().name(), transform().position(), nearbyDistance,
                              {detectionColor.r, detectionColor.g, detectionColor.b, 0.3f});
}

void EnemyNearAudio::registerType() {
    engine::Registry::add<EnemyNearAudio>("EnemyNearAudio")
        .field("mAudioSource", &EnemyNearAudio::mAudioSource)
        .field("nearbyMusics", &EnemyNearAudio::nearbyMusics)
        .field("detectionColor", &EnemyNearAudio::detectionColor)
        .field("nearbyDistance", &EnemyNearAudio::nearbyDistance)
        .field("delay", &EnemyNearAudio::delay)
        .field("detectedLayer", &EnemyNearAudio::detectedLayer)
        .field("showGizmo", &EnemyNearAudio::showGizmo);
}
