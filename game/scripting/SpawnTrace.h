#pragma once

#include <string_view>

namespace engine {
class Entity;
}

// The trace row of an object made from a template at run time: "spawn <template> <path> <x> <y> <z>
// <heading>" (2 decimals; heading in degrees about the vertical, 1 decimal).
void traceSpawn(std::string_view resourcePath, const engine::Entity& made);
