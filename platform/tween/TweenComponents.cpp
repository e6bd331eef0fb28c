#include "platform/tween/TweenComponents.h"

#include "engine/core/Registry.h"
#include "platform/tween/RotationTween.h"
#include "platform/tween/ScaleTween.h"

namespace tween {

void registerTweenComponents() {
    // Registrations are program wiring: they survive resets, and a name may be registered only once.
    static const bool done = [] {
        engine::Registry::enumeration<Ease>({"Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic",
                                             "OutCubic", "InOutCubic", "InSine", "OutSine", "InOutSine",
                                             "OutBack"});
        ScaleTween::registerType();
        RotationTween::registerType();
        return true;
    }();
    (void)done;
}

} // namespace tween
