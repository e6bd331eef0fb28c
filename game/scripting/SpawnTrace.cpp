/*
 * Formats one trace row from the pose a spawned object has at the moment of the call.
 */
#include "game/scripting/SpawnTrace.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "game/scripting/Teleport.h"

#include <fmt/format.h>

void traceSpawn(std::string_view resourcePath, const engine::Entity& made) {
    // Leaves before the pose is read and the row is built.
    if (!engine::Trace::keeps())
        return;
    const glm::vec3 p = made.transform().position();
    engine::Trace::record("spawn", fmt::format("{} {} {:.2f} {:.2f} {:.2f} {:.1f}", resourcePath, made.path(),
                                               p.x, p.y, p.z, headingOf(made)));
}
