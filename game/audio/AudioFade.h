#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstddef>

// The volume ramps and cross-fades of the music players, as tasks that run inside the sequence that
// awaits them (or that a component starts), so a fade ends with the component that owns it.
//
// A ramp traces "sound fade <path> <from> <to> <duration>" when it starts and "sound volume <path> <v>"
// when it reaches its target, and writes the volume untraced in between. Fades on one source are not
// serialised: two running at once both write every frame, and the one resumed last in the frame (the one
// started last) is the value heard. A source destroyed mid-fade ends the fade at its next step.
class AudioFade {
public:
    AudioFade() = delete;

    // Moves the volume from its current value to `targetVolume` over `duration` seconds of scaled game
    // time: each step adds the frame time and sets start + clamp(elapsed / duration) x (target - start),
    // the first step at once, then one per frame; the task completes a frame after the last step. A
    // `duration` of 0 or less (or NaN) changes nothing and completes at once. [Units: s] [Limit: volume 0..1]
    static engine::Task ramp(engine::Ref<engine::AudioSource> source, float duration, float targetVolume);

    // Fades out over `duration` (or, with `fromSilence`, sets the volume to 0 at once), then plays `clip`
    // from `startingTime` seconds, then ramps to `targetVolume` over `duration`. A playing source is
    // stopped first, so the clip starts again even when it is the one already playing.
    // `index` when it names one of `count` tracks, else 0: an index past the list, or a negative one that
    // would read before it, plays the first track.
    static int trackOrFirst(int index, std::size_t count);

    static engine::Task crossFade(engine::Ref<engine::AudioSource> source, float duration, float targetVolume,
                                  engine::AudioClipPtr clip, float startingTime, bool fromSilence);
};
