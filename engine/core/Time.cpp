/*
 * Keeps one game clock in a single file-local state that the static getters read and a registered
 * reset puts back to its defaults. beginFrame() opens a frame and moves both running times.
 * beginFixedStep() and endFixedStep() bracket a physics step, in which the current delta reads as
 * the fixed step.
 */
#include "engine/core/Time.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"

namespace engine {

namespace {
struct State {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    // The scaled delta of the frame, kept apart from delta so that endFixedStep() can restore what
    // beginFixedStep() overwrote.
    float frameDelta = 0;
    float fixedDelta = 0.02f;
    float scale = 1;
    std::int64_t frames = 0;
};
State timeState;
const bool timeRegistered = (Reset::add([] { timeState = State{}; }), true);
} // namespace

double Time::time() {
    return timeState.time;
}
double Time::unscaledTime() {
    return timeState.unscaledTime;
}
float Time::deltaTime() {
    return timeState.delta;
}
float Time::unscaledDeltaTime() {
    return timeState.unscaledDelta;
}
float Time::fixedDeltaTime() {
    return timeState.fixedDelta;
}
float Time::timeScale() {
    return timeState.scale;
}
std::int64_t Time::frameCount() {
    return timeState.frames;
}
double Time::fixedTime() {
    return timeState.fixedTime;
}

void Time::setTimeScale(float scale) {
    ENGINE_ASSERT(scale >= 0, "time scale must not be negative");
    timeState.scale = scale;
}

void Time::setFixedDeltaTime(float step) {
    ENGINE_ASSERT(step > 0, "fixed step must be positive");
    timeState.fixedDelta = step;
}

void Time::beginFrame(float unscaledFrameTime) {
    (void)timeRegistered;
    timeState.unscaledDelta = unscaledFrameTime;
    // The scale is applied once per frame: 0.02 s at scale 0.5 gives 0.01. A later setTimeScale()
    // changes the delta from the next frame on.
    timeState.frameDelta = unscaledFrameTime * timeState.scale;
    timeState.delta = timeState.frameDelta;
    timeState.unscaledTime += unscaledFrameTime;
    timeState.time += timeState.frameDelta;
    ++timeState.frames;
}

void Time::beginFixedStep() {
    timeState.delta = timeState.fixedDelta;
}
void Time::endFixedStep() {
    timeState.delta = timeState.frameDelta;
}
void Time::advanceFixedTime() {
    timeState.fixedTime += timeState.fixedDelta;
}

} // namespace engine
