#pragma once

// One frame of a game running at 60 frames a second, in seconds: the step most tests advance the world by.
inline constexpr float kFrame = 1.0f / 60;
