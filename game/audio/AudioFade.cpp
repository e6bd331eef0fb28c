/*
 * Changes music volume over time in tasks that step once per frame. crossFade builds on ramp for
 * its fade out and fade in, with the clip exchanged in between. Both look the source up again
 * after a suspension, as it may be gone by then.
 */
#include "game/audio/AudioFade.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <fmt/format.h>

engine::Task AudioFade::ramp(engine::Ref<engine::AudioSource> source, float duration, float targetVolume) {
    engine::AudioSource* s = source.get();
    if (!s || !(duration > 0))
        co_return;
    const float start = s->volume();
    if (engine::Trace::keeps())
        engine::Trace::record(
            "sound", fmt::format("fade {} {} {} {}", s->entity().path(), start, targetVolume, duration));
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        // From 0.8 to 0 over 2 seconds, an elapsed 0.5 gives 0.8 + 0.25 x (0 - 0.8) = 0.6. The
        // clamp makes the last step land on the target when the frame overshoots.
        s->setVolumeUntraced(start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (targetVolume - start));
        if (elapsed >= duration && engine::Trace::keeps())
            engine::Trace::record("sound", fmt::format("volume {} {}", s->entity().path(), s->volume()));
        co_await engine::nextFrame();
        s = source.get();
        if (!s)
            co_return;
    }
}

int AudioFade::trackOrFirst(int index, std::size_t count) {
    // With 3 tracks, index 3 becomes 0. A count of 0 also gives 0, so an empty list is the
    // caller's to rule out.
    return index >= 0 && std::size_t(index) < count ? index : 0;
}

engine::Task AudioFade::crossFade(engine::Ref<engine::AudioSource> source, float duration, float targetVolume,
                                  engine::AudioClipPtr clip, float startingTime, bool fromSilence) {
    if (fromSilence) {
        if (engine::AudioSource* s = source.get())
            s->setVolume(0.0f);
    } else {
        co_await ramp(source, duration, 0.0f);
    }
    engine::AudioSource* s = source.get();
    if (!s)
        co_return;
    s->stop();
    s->setClip(std::move(clip));
    s->setTime(startingTime);
    s->play();
    co_await ramp(source, duration, targetVolume);
}
