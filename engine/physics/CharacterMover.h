#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <functional>
#include <optional>

namespace engine {

// Moves an upright character capsule: out of any overlap first, then up by the step height (and any
// rise asked for), sideways sliding along walls, and down again onto what it stands on. Up is +Y.
// The collision world is reached only through the two callables, so the motion rules stand alone.
class CharacterMover {
public:
    struct Contact {
        float fraction = 0;     // of the swept motion
        glm::vec3 normal{0.0f}; // out of what was hit
    };
    struct Push {
        glm::vec3 normal{0.0f}; // out of what overlaps the capsule
        float depth = 0;
    };
    // First blocking contact of the capsule moved with its centre from `from` to `to`.
    using Sweep = std::function<std::optional<Contact>(glm::vec3 from, glm::vec3 to)>;
    // Deepest overlap of the capsule with its centre at `at`.
    using Overlap = std::function<std::optional<Push>(glm::vec3 at)>;

    CharacterMover(Sweep sweep, Overlap overlap, const CharacterSettings& settings);

    // The capsule centre after moving by `delta` from `centre`; `flags` gets the CollisionFlag bits.
    glm::vec3 move(glm::vec3 centre, glm::vec3 delta, std::uint8_t& flags) const;

private:
    static constexpr int kSlideIterations = 4;
    static constexpr int kRecoverIterations = 4;

    glm::vec3 recover(glm::vec3 p) const;
    float straight(glm::vec3& p, glm::vec3 direction, float distance, std::optional<Contact>& hit) const;
    glm::vec3 slide(glm::vec3 p, glm::vec3 motion, std::uint8_t& flags) const;
    glm::vec3 land(glm::vec3 p, float down, std::uint8_t& flags) const;
    glm::vec3 attempt(glm::vec3 p, glm::vec3 delta, float stepOffset, std::uint8_t& flags) const;
    bool walkable(glm::vec3 normal) const { return normal.y >= minGroundNormalY_; }

    Sweep sweep_;
    Overlap overlap_;
    CharacterSettings settings_;
    float minGroundNormalY_;
};

} // namespace engine
