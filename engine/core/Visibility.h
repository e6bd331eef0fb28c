#pragma once

namespace engine {

class Entity;

// Switching objects on and off and removing them the way content wiring does, with the trace rows a
// player would see: "show <path>" and "hide <path>" when the object's own active flag changes (setting it
// to what it already is writes nothing), "destroy <path>" when its destruction is first asked for.
// Destruction is deferred to the end of the frame as World::destroy does. Safe from inside any hook.
class Visibility {
public:
    static void setActive(Entity& entity, bool active);
    static void destroy(Entity& entity);
};

} // namespace engine
