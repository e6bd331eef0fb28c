#pragma once

#include <cstdint>

namespace engine {

// Game time. Scaled time advances by frame time times the time scale; a time scale of 0 freezes it.
// Inside a physics step deltaTime() reads as the fixed step. [Units: seconds]
class Time {
public:
    static double time();         // scaled game time since the program (or test) started
    static double unscaledTime(); // real frame time summed, ignoring the time scale
    static float deltaTime();     // scaled duration of the current frame (or the fixed step)
    static float unscaledDeltaTime();
    static float fixedDeltaTime(); // [Limit: > 0] default 0.02
    static float timeScale();      // [Limit: >= 0] default 1
    static std::int64_t frameCount();

    static void setTimeScale(float scale);
    static void setFixedDeltaTime(float step);

    // Driven by the frame loop only.
    static void beginFrame(float unscaledFrameTime);
    static void beginFixedStep();
    static void endFixedStep();
    static void advanceFixedTime();
    static double fixedTime();
};

} // namespace engine
