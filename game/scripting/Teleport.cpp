/*
 * Moves a player and reads back the way an entity faces; the trace row holds the pose as the
 * transform reports it after the move, not the arguments.
 */
#include "game/scripting/Teleport.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

void teleportTo(engine::Entity& player, glm::vec3 position, std::optional<float> heading) {
    player.transform().setPosition(position);
    if (heading)
        player.transform().setRotation(glm::angleAxis(glm::radians(*heading), glm::vec3(0, 1, 0)));
    const glm::vec3 p = player.transform().position();
    engine::Trace::record("teleport", fmt::format("{} {:.2f} {:.2f} {:.2f} {:.1f}", player.name(), p.x, p.y,
                                                  p.z, headingOf(player)));
}

float headingOf(const engine::Entity& entity) {
    const glm::vec3 f = entity.transform().forward();
    // atan2 gives -180 to 180, so a heading of 270 reads back as -90.
    return glm::degrees(std::atan2(f.x, f.z));
}
