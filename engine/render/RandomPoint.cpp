#include "engine/render/RandomPoint.h"

#include "engine/core/Random.h"

namespace engine {

glm::vec3 randomInsideUnitSphere() {
    // Rejection from the enclosing cube: uniform in volume, about two draws on average.
    for (;;) {
        const glm::vec3 p(Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

} // namespace engine
