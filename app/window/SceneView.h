#pragma once

#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class Entity;
} // namespace engine

namespace app {

// What the 3D view shows this frame, read from the world without changing it: every enabled, solid
// collider of an active entity (and character controllers) as a flat-shaded shape. Trigger volumes are
// not drawn; the player's own capsule is hidden while the active camera sits on the player.
class SceneView {
public:
    enum Kind { Box = 0, Sphere = 1, Capsule = 2 };
    static constexpr int kindCount = 3;

    // One shape to draw. The unit mesh of its kind (box corners at +-1, sphere and capsule caps of radius
    // 1 about the Y axis) is scaled by `params.xyz`, its caps moved `params.w` along Y (capsules), then
    // placed by `model` (rotation and translation only). [Units: metres]
    struct Instance {
        glm::mat4 model{1.0f};
        glm::vec4 params{1.0f, 1.0f, 1.0f, 0.0f};
        glm::vec4 colour{1.0f};
    };
    using Instances = std::array<std::vector<Instance>, kindCount>;

    // Clears `out` (keeping its capacity) and fills it from the world.
    static void collect(Instances& out);

    // Colour of an entity's shapes: guards by their state, the player, else a grey by layer.
    static glm::vec4 colourOf(const engine::Entity& entity);

    // The light every shape is lit by: a directional light along `lightDirection` (unit, pointing from the
    // light) and an ambient share of the base colour [Limit: 0..1].
    static constexpr glm::vec3 lightDirection{-0.3713907f, -0.7427814f, 0.5570860f};
    static constexpr float ambient = 0.35f;
    // The colour a face of base colour `base` with outward normal `normal` (unit) is drawn in.
    static glm::vec3 shade(glm::vec3 base, glm::vec3 normal);

    // Clip-space transform of the camera's view at the screen's size (perspective, +Z forward).
    static glm::mat4 viewProjection(const engine::Camera& camera);
};

} // namespace app
