#pragma once

namespace tween {

// Registers the tween components with the engine's Registry under their content names: "ScaleTween",
// "RotationTween", and the Ease member names. Idempotent; called once by the app, and by tests.
void registerTweenComponents();

} // namespace tween
