#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <vector>

namespace engine {

// Plays clips. Playback is simulated: the play position advances by each frame's unscaled duration (a
// paused game's sounds play on, as speakers do), from the frame after the one that started it. The
// trace (kind "sound") records what a listener would notice, with the entity's path and the clip's name:
//   "play <path> <clip>"     playback starts
//   "stop <path> <clip>"     stopped before its end: stop(), a new clip, or the source disabled
//   "end <path> <clip>"      a clip that does not loop reached its end
//   "oneshot <path> <clip>"  a one-shot starts
//   "mute <path> <bool>"     setMute() changed the mute flag
//   "volume <path> <v>"      setVolume() changed the volume (the clamped value, shortest form)
class AudioSource : public Component {
public:
    AudioSource();

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops a playing source (and rewinds it); the same clip changes nothing.
    void setClip(AudioClipPtr clip);

    float volume() const; // [Limit: 0..1, clamped] default 1
    void setVolume(float volume);
    // The same without the trace row, for a ramp that records its own start and end instead of a row per
    // frame.
    void setVolumeUntraced(float volume);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Plays when the source becomes enabled. default false
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool play) { playOnEnable_ = play; }
    // Audible range of a positional sound. [Units: m] [Limit: > 0] default 500
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance);

    // Play position in the clip. [Units: s] [Limit: 0..clip length, clamped] Rewinds to 0 on stop and at
    // the end of the clip.
    double time() const { return time_; }
    void setTime(double seconds);
    bool isPlaying() const { return playing_; }

    // Starts the clip from the play position. Does nothing without a clip, when the source is not enabled,
    // or when it is already playing (it plays on from where it is).
    void play();
    // Stops the clip and every one-shot, and rewinds.
    void stop();
    // Plays `clip` once over whatever the source plays, without touching its clip or position. A null
    // clip, or a source that is not enabled, does nothing.
    void playOneShot(AudioClipPtr clip);
    std::size_t oneShotsPlaying() const { return oneShots_.size(); }

    // A one-shot playing: its clip, the seconds left of it, and the frame it started in.
    struct OneShot {
        AudioClipPtr clip;
        double remaining;
        std::int64_t startFrame;
    };
    // The one-shots playing now, oldest first; valid until the source next changes.
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void record(std::string_view what, const AudioClip& clip) const;

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnEnable_ = false;
    float maxDistance_ = 500.0f;
    double time_ = 0;
    bool playing_ = false;
    std::int64_t startFrame_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
