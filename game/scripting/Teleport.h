#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {
class Entity;
}

// Places a player at a point, turned to `heading` degrees about the vertical (pitch and roll dropped;
// no heading keeps the rotation), and writes the trace row "teleport <entity> <x> <y> <z> <heading>"
// (2 decimals; heading 1, as the object then faces). [Units: metres, degrees]
void teleportTo(engine::Entity& player, glm::vec3 position, std::optional<float> heading);

// The heading of a rotation: its forward direction's angle about the vertical, 0 along +Z. [Units: degrees]
float headingOf(const engine::Entity& entity);
