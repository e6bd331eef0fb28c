#include "platform/tween/Tween.h"

#include "engine/core/Assert.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace tween {

Tween::Tween() {
    wantHooks(engine::HookUpdate);
}

void Tween::setDuration(float seconds) {
    ENGINE_ASSERT(seconds >= 0, "a tween's duration is not negative");
    duration_ = seconds;
}

void Tween::setDelay(float seconds) {
    ENGINE_ASSERT(seconds >= 0, "a tween's delay is not negative");
    delay_ = seconds;
}

void Tween::playForward() {
    playing_ = true;
    elapsed_ = 0;
    startFrame_ = engine::Time::frameCount();
    apply(from_);
}

void Tween::onEnable() {
    if (playOnEnable_)
        playForward();
}

void Tween::onUpdate() {
    // The frame that started it does not move it: every tween runs its whole time, whatever the order of
    // the every-frame hooks.
    if (!playing_ || startFrame_ == engine::Time::frameCount())
        return;
    elapsed_ += engine::Time::deltaTime();
    // Content may write a negative time; it counts as none.
    const float delay = std::max(delay_, 0.0f);
    const float duration = std::max(duration_, 0.0f);
    if (elapsed_ < delay)
        return;
    const bool finished = elapsed_ >= delay + duration;
    const float t = finished ? 1.0f : (elapsed_ - delay) / duration;
    apply(from_ + (to_ - from_) * applyEase(ease_, t));
    if (!finished)
        return;
    playing_ = false;
    onComplete_.invoke();
}

} // namespace tween
