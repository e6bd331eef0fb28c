/*
 * Makes the two flags settable from level content by registering them by name; no code here reads
 * them.
 */
#include "game/puzzles/ObjectEffectController.h"

#include "engine/core/Registry.h"

void ObjectEffectController::registerType() {
    engine::Registry::add<ObjectEffectController>("ObjectEffectController")
        .field("rotate", &ObjectEffectController::rotate)
        .field("showParticleEffect", &ObjectEffectController::showParticleEffect);
}
