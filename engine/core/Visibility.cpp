#include "engine/core/Visibility.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

void Visibility::setActive(Entity& entity, bool active) {
    if (entity.activeSelf() == active)
        return;
    if (Trace::keeps())
        Trace::record(active ? "show" : "hide", entity.path());
    entity.setActive(active);
}

void Visibility::destroy(Entity& entity) {
    if (entity.isDestroying())
        return;
    if (Trace::keeps())
        Trace::record("destroy", entity.path());
    World::get().destroy(entity);
}

} // namespace engine
