/*
 * Simulates a sound source by moving a clip position and a list of one-shots forward each frame,
 * with trace rows for what starts, stops or changes. play() and playOneShot() note the current
 * frame number, and onUpdate() leaves whatever started in that same frame alone. Disabling goes
 * through stop(), which ends the clip and the one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Assert.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace engine {

AudioSource::AudioSource() {
    wantHooks(HookUpdate);
}

void AudioSource::record(std::string_view what, const AudioClip& clip) const {
    Trace::record("sound", fmt::format("{} {} {}", what, entity().path(), clip.name()));
}

void AudioSource::setClip(AudioClipPtr clip) {
    if (clip == clip_)
        return;
    // The row has to be written before clip_ is replaced, since it names the old clip. play()
    // refuses to start without a clip, so a playing source has one to name.
    if (playing_)
        record("stop", *clip_);
    playing_ = false;
    time_ = 0;
    clip_ = std::move(clip);
}

// Content may write values outside the range; they read clamped.
float AudioSource::volume() const {
    return std::clamp(volume_, 0.0f, 1.0f);
}

// A volume read from content may lie outside the range: a change is what a listener hears change.
void AudioSource::setVolume(float volume) {
    // With 1.5 stored from content, setVolume(1) compares 1 with 1 and writes no row, although the
    // stored value changes.
    const float before = this->volume();
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (volume_ != before)
        Trace::record("sound", fmt::format("volume {} {}", entity().path(), volume_));
}

void AudioSource::setVolumeUntraced(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setMute(bool mute) {
    if (mute == mute_)
        return;
    mute_ = mute;
    Trace::record("sound", fmt::format("mute {} {}", entity().path(), mute_));
}

void AudioSource::setMaxDistance(float distance) {
    ENGINE_ASSERT(distance > 0, "an audible range is positive");
    maxDistance_ = distance;
}

void AudioSource::setTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, clip_ ? clip_->length() : 0.0);
}

void AudioSource::play() {
    if (!clip_ || playing_ || !isActiveAndEnabled())
        return;
    playing_ = true;
    startFrame_ = Time::frameCount();
    record("play", *clip_);
}

void AudioSource::stop() {
    if (playing_)
        record("stop", *clip_);
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::playOneShot(AudioClipPtr clip) {
    if (!clip || !isActiveAndEnabled())
        return;
    record("oneshot", *clip);
    // Read before the move below, which leaves `clip` null.
    const double length = clip->length();
    oneShots_.push_back({std::move(clip), length, Time::frameCount()});
}

void AudioSource::onEnable() {
    if (playOnEnable_)
        play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onUpdate() {
    const double dt = Time::unscaledDeltaTime();
    const std::int64_t frame = Time::frameCount();
    // One-shots are aged before the early return below because they run without a playing clip. At
    // 0.1 s a frame, one of 0.25 s goes 0.15, 0.05, -0.05 and is dropped in the third frame after
    // its start.
    std::erase_if(oneShots_, [&](OneShot& s) {
        if (s.startFrame == frame)
            return false;
        s.remaining -= dt;
        return s.remaining <= 0;
    });
    if (!playing_ || startFrame_ == frame)
        return;
    const double length = clip_->length();
    time_ += dt;
    if (time_ < length)
        return;
    // A clip of no length has nothing to loop over.
    if (loop_ && length > 0) {
        // The overshoot carries into the next round: 2.2 s in a clip of 2 s continues at 0.2 s.
        time_ = std::fmod(time_, length);
        return;
    }
    playing_ = false;
    time_ = 0;
    record("end", *clip_);
}

void AudioSource::registerType() {
    Registry::add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("mute", &AudioSource::mute_)
        .field("loop", &AudioSource::loop_)
        .field("playOnEnable", &AudioSource::playOnEnable_)
        .field("maxDistance", &AudioSource::maxDistance_)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
}

} // namespace engine
