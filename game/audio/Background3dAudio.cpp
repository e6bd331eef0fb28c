/*
 * Turns music requests from the EventsManager hub into fades on one audio source. Both handlers
 * end in Fade, which checks the track index, works out whether this is the first fade, and starts
 * AudioFade::crossFade as a sequence. Each subscription made in onEnable has its matching removal
 * in onDisable, so the two lists must change together.
 */
#include "game/audio/Background3dAudio.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/audio/AudioFade.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

namespace {
constexpr float kTrackVolume = 0.1f;
} // namespace

void Background3dAudio::onCreate() {
    if (bgMusics.empty())
        engine::Log::error(
            fmt::format("Background3dAudio {}: bgMusics is empty; no music plays", entity().path()));
}

void Background3dAudio::onEnable() {
    EventsManager::currentBgMusicEvent.subscribe<&Background3dAudio::SetBgAudio>(*this);
    EventsManager::StopBgMusic.subscribe<&Background3dAudio::StopBGMusic>(*this);
}

void Background3dAudio::onDisable() {
    EventsManager::currentBgMusicEvent.unsubscribe<&Background3dAudio::SetBgAudio>(*this);
    EventsManager::StopBgMusic.unsubscribe<&Background3dAudio::StopBGMusic>(*this);
}

void Background3dAudio::onStart() {
    // Goes through the hub instead of calling SetBgAudio directly, so every subscriber of the
    // event gets the request.
    if (canPlayOnStart && !EventsManager::currentBgMusicEvent.empty())
        EventsManager::currentBgMusicEvent.raise(0, 0.0f, 0.1f);
}

void Background3dAudio::SetBgAudio(int _index, float _startingTime, float _delay) {
    Fade(bgSource, _delay, kTrackVolume, AudioFade::trackOrFirst(_index, bgMusics.size()), _startingTime);
}

void Background3dAudio::StopBGMusic(float _delay) {
    // Fade needs a clip to switch to even for a stop, hence index 0; with an empty list 0 >= 0
    // holds and Fade returns.
    Fade(bgSource, _delay, 0.0f, 0, 0.0f);
}

void Background3dAudio::Fade(engine::Ref<engine::AudioSource> audioSource, float duration, float targetVolume,
                             int _newClipIndex, float _startingTime) {
    if (_newClipIndex < 0 || std::size_t(_newClipIndex) >= bgMusics.size())
        return;
    // Read before it is cleared: the first accepted request, a stop included, passes true, and
    // later ones pass false unless something sets the flag again. A request turned away by the
    // index check leaves it set.
    const bool fromSilence = firstTimePlay;
    firstTimePlay = false;
    startSequence(AudioFade::crossFade(std::move(audioSource), duration, targetVolume,
                                       bgMusics[std::size_t(_newClipIndex)], _startingTime, fromSilence));
}

engine::Task Background3dAudio::StartFade(engine::Ref<engine::AudioSource> audioSource, float duration,
                                          float targetVolume) {
    return AudioFade::ramp(std::move(audioSource), duration, targetVolume);
}

void Background3dAudio::registerType() {
    engine::Registry::add<Background3dAudio>("Background3dAudio")
        .field("bgSource", &Background3dAudio::bgSource)
        .field("bgMusics", &Background3dAudio::bgMusics)
        .field("canPlayOnStart", &Background3dAudio::canPlayOnStart)
        .operation("StopBGMusic", &Background3dAudio::StopBGMusic);
}
