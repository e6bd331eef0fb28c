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
    float frameDelta = 0;
    float fixedDelta = 0.02f;
    float scale = 1;
    std::int64_t frames = 0;
};
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);
} // namespace

double Time::time() {
    return state.time;
}
double Time::unscaledTime() {
    return state.unscaledTime;
}
float Time::deltaTime() {
    return state.delta;
}
float Time::unscaledDeltaTime() {
    return state.unscaledDelta;
}
float Time::fixedDeltaTime() {
    return state.fixedDelta;
}
float Time::timeScale() {
    return state.scale;
}
std::int64_t Time::frameCount() {
    return state.frames;
}
double Time::fixedTime() {
    return state.fixedTime;
}

void Time::setTimeScale(float scale) {
    ENGINE_ASSERT(scale >= 0, "time scale must not be negative");
    state.scale = scale;
}

void Time::setFixedDeltaTime(float step) {
    ENGINE_ASSERT(step > 0, "fixed step must be positive");
    state.fixedDelta = step;
}

void Time::beginFrame(float unscaledFrameTime) {
    (void)registered;
    state.unscaledDelta = unscaledFrameTime;
    state.frameDelta = unscaledFrameTime * state.scale;
    state.delta = state.frameDelta;
    state.unscaledTime += unscaledFrameTime;
    state.time += state.frameDelta;
    ++state.frames;
}

void Time::beginFixedStep() {
    state.delta = state.fixedDelta;
}
void Time::endFixedStep() {
    state.delta = state.frameDelta;
}
void Time::advanceFixedTime() {
    state.fixedTime += state.fixedDelta;
}

} // namespace engine
