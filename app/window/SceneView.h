#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class Entity;
} // namespace engine

namespace app {

// What the 3D view shows this frame, read from the world without changing it: every enabled, solid
// collider of an active entity (and character controllers) as a flat-shaded shape; an enabled mesh
// renderer (plain or skinned) colours its entity's shapes in its material's colour, and an entity with a
// renderer but no solid shape shows as a box of its world scale (a unit cube at scale 1); lights light
// the shapes near them. Trigger volumes are not drawn; the player's own capsule is hidden while the active
// camera sits on the player. Colours are drawn opaque.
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

    // A point light: an enabled `Light` of an active entity. Its share at a distance d falls off as
    // (1 - d / range)^2 and is zero from `range` on. [Units: metres; colour is the light's colour times its
    // intensity]
    struct PointLight {
        glm::vec3 position{0.0f};
        float range = 10.0f;
        glm::vec3 colour{1.0f};
    };
    static constexpr std::size_t maxLights = 8; // the lights nearest the camera light the view
    using Lights = std::vector<PointLight>;

    // Clears `out` and `lights` (keeping their capacity) and fills them from the world.
    static void collect(Instances& out, Lights* lights = nullptr);

    // The shapes of every outlined object (the outline highlight's set, with the objects below each),
    // in switch-on order, whatever else the view hides. Each instance's colour is its outline's colour
    // with the outline's width in `colour.a`. [Units: width in screen pixels]
    static void collectOutlined(Instances& out);

    // Colour of an entity's shapes: guards by their state, the player, else a grey by layer.
    static glm::vec4 colourOf(const engine::Entity& entity);

    // The light every shape is lit by: a directional light along `lightDirection` (unit, pointing from the
    // light) and an ambient share of the base colour [Limit: 0..1].
    static constexpr glm::vec3 lightDirection{-0.3713907f, -0.7427814f, 0.5570860f};
    static constexpr float ambient = 0.35f;
    // The colour a face of base colour `base` with outward normal `normal` (unit) is drawn in.
    static glm::vec3 shade(glm::vec3 base, glm::vec3 normal);
    // The same at world point `position`, with the point lights as well (channels may exceed 1 before the
    // screen clamps them).
    static glm::vec3 shade(glm::vec3 base, glm::vec3 normal, glm::vec3 position, const Lights& lights);

    // Clip-space transform of the camera's view at the screen's size (perspective, +Z forward).
    static glm::mat4 viewProjection(const engine::Camera& camera);
};

} // namespace app
