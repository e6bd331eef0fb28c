#pragma once

namespace tween {

// How a tween's progress maps to its value's progress.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack, // overshoots a little, then settles
};

// [Limit: t in 0..1, clamped] 0 gives 0 and 1 gives 1 for every ease.
float applyEase(Ease ease, float t);

} // namespace tween
