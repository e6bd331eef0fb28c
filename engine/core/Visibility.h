#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"

namespace engine {

// Switching objects on and off and removing them the way content wiring does, with the trace rows a
// player would see: "show <path>" and "hide <path>" when the object's own active flag changes (setting it
// to what it already is writes nothing), "destroy <path>" when its destruction is first asked for.
// Destruction is deferred to the end of the frame as World::destroy does. Safe from inside any hook.
class Visibility {
public:
    // Inline: a show-hide group switches many objects per raise.
    static void setActive(Entity& entity, bool active) {
        if (entity.activeSelf() == active)
            return;
        if (Trace::keeps())
            traceSwitch(entity, active);
        entity.setActive(active);
    }
    static void destroy(Entity& entity);

private:
    static void traceSwitch(const Entity& entity, bool active);
};

} // namespace engine
