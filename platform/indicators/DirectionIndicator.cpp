/*
 * Ends an indicator by destroying its whole entity, skipping one already on its way out, and
 * traces its going.
 */
#include "platform/indicators/DirectionIndicator.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace indicators {

void DirectionIndicator::Destroy() {
    if (!entity().isDestroying())
        engine::World::get().destroy(entity());
}

void DirectionIndicator::onDestroy() {
    engine::Trace::record("indicator", targetPath_ + " destroy");
}

} // namespace indicators
