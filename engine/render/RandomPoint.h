#pragma once

#include <glm/glm.hpp>

namespace engine {

// A point drawn uniformly inside the sphere of radius 1 about the origin, from the program's seeded
// random source (engine::Random), so a run draws the same points for the same seed.
glm::vec3 randomInsideUnitSphere();

} // namespace engine
