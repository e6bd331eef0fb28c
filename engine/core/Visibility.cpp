/*
 * Writes the trace rows for switching and destroying entities.
 */
#include "engine/core/Visibility.h"

#include "engine/core/World.h"

namespace engine {

void Visibility::traceSwitch(const Entity& entity, bool active) {
    Trace::record(active ? "show" : "hide", entity.path());
}

void Visibility::destroy(Entity& entity) {
    // A child already marked with its parent gets no row of its own.
    if (entity.isDestroying())
        return;
    if (Trace::keeps())
        Trace::record("destroy", entity.path());
    World::get().destroy(entity);
}

} // namespace engine
