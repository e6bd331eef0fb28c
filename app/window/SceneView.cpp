/*
 * Turns the world's entities into lists of boxes, spheres, capsules and point lights, and supplies
 * the entity colours, lighting sum and camera matrix used to show them. Both collectors pass each
 * entity to addShapes, which appends its shapes to the caller's lists and then colours just the
 * ones it appended. collect walks the whole world and trims the lights at the end, while
 * collectOutlined walks down from each highlighted entity and takes no lights. No state is kept
 * here between calls: the caller's lists are cleared first and refilled.
 */
#include "app/window/SceneView.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/ai/EnemyAI.h"
#include "platform/outline/Outline.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

namespace app {

namespace {
glm::mat4 placed(glm::vec3 centre, glm::quat rotation) {
    return glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation);
}

// The guard an entity belongs to: its own EnemyAI or the nearest ancestor's.
const EnemyAI* guardOf(const engine::Entity& entity) {
    for (const engine::Transform* t = &entity.transform(); t; t = t->parent())
        if (const auto* ai = t->entity().getComponent<EnemyAI>())
            return ai;
    return nullptr;
}

// Counts the entity itself as well as everything below the player, so the player's whole subtree
// is matched.
bool onPlayer(const engine::Entity& entity, const engine::Entity* player) {
    for (const engine::Transform* t = &entity.transform(); t; t = t->parent())
        if (&t->entity() == player)
            return true;
    return false;
}

// The colour given here is provisional when called from addShapes, whose last loop overwrites it.
void addCollider(const engine::Collider& collider, const glm::vec4& colour, SceneView::Instances& out) {
    const engine::WorldShape s = collider.worldShape();
    SceneView::Instance instance;
    instance.colour = colour;
    switch (s.kind) {
    case engine::ColliderShape::Box:
        instance.model = placed(s.centre, s.rotation);
        // The unit box has corners at +-1, so half extents scale it directly, without doubling.
        instance.params = glm::vec4(s.halfExtents, 0.0f);
        out[SceneView::Box].push_back(instance);
        return;
    case engine::ColliderShape::Sphere:
        instance.model = placed(s.centre, s.rotation);
        instance.params = glm::vec4(s.radius, s.radius, s.radius, 0.0f);
        out[SceneView::Sphere].push_back(instance);
        return;
    case engine::ColliderShape::Capsule: {
        // The unit capsule lies along Y: turn Y onto the collider's axis.
        glm::quat axis{1.0f, 0.0f, 0.0f, 0.0f};
        // Turning Y by -90 degrees about Z gives +X, and by +90 degrees about X gives +Z.
        // Direction 1 is already Y and keeps the identity.
        if (s.direction == 0)
            axis = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
        else if (s.direction == 2)
            axis = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        // The axis turn stands on the right so that it acts first, in the collider's own space,
        // before the world rotation.
        instance.model = placed(s.centre, s.rotation * axis);
        // Only the caps move by halfSegment, so they stay round; the capsule reaches halfSegment +
        // radius from its centre.
        instance.params = glm::vec4(s.radius, s.radius, s.radius, s.halfSegment);
        out[SceneView::Capsule].push_back(instance);
        return;
    }
    }
}

bool solid(const engine::Component& component) {
    return component.isActiveAndEnabled() && !component.isDestroying();
}

// Every shape of one entity (its solid colliders and character controller, or the box of a renderer that
// has neither) and its lights. `colour` overrides the entity's own colour; without `shapes` only the
// lights are taken.
void addShapes(const engine::Entity& entity, const glm::vec4* colour, bool shapes, SceneView::Instances& out,
               SceneView::Lights* lights) {
    // List lengths before this entity's shapes are added. Everything from these indices on belongs
    // to this entity, which both the "has a shape" test and the final colouring rely on.
    std::array<std::size_t, SceneView::kindCount> from{};
    for (std::size_t k = 0; k < from.size(); ++k)
        from[k] = out[k].size();
    const engine::MeshRenderer* renderer = nullptr;
    for (const auto& component : entity.components()) {
        const engine::Component* c = component.get();
        if (!solid(*c))
            continue;
        // One walk with exact type tests first: a cast per kind and component costs more than the drawing
        // of a level's worth of boxes.
        const std::type_info& type = typeid(*c);
        // Lights are tested before the `shapes` check so that an entity with hidden shapes still
        // lights the scene. The test is for the exact type: a class derived from Light would not
        // match.
        if (type == typeid(engine::Light)) {
            if (lights) {
                const auto* light = static_cast<const engine::Light*>(c);
                lights->push_back({entity.transform().position(), light->range,
                                   glm::vec3(light->color) * light->intensity});
            }
        } else if (type == typeid(engine::MeshRenderer) || type == typeid(engine::SkinnedMeshRenderer)) {
            // The first solid renderer wins; later ones on the same entity affect neither the
            // colour nor the fallback box.
            if (!renderer)
                renderer = static_cast<const engine::MeshRenderer*>(c);
        } else if (!shapes) {
            continue;
        } else if (const auto* collider = dynamic_cast<const engine::Collider*>(c)) {
            // A trigger adds nothing, so an entity with a renderer and only trigger colliders
            // still gets the fallback box below.
            if (!collider->isTrigger())
                addCollider(*collider, glm::vec4(1.0f), out);
        } else if (const auto* body = dynamic_cast<const engine::CharacterController*>(c)) {
            SceneView::Instance instance;
            // Only the position is used: a character's capsule stays upright however its entity is
            // turned.
            instance.model = glm::translate(glm::mat4(1.0f), entity.transform().position());
            // The straight part is half the height less one cap: height 2 and radius 0.5 give 0.5.
            // When the height is under twice the radius the maximum gives 0, which leaves a
            // sphere.
            instance.params = glm::vec4(body->radius(), body->radius(), body->radius(),
                                        std::max(0.0f, body->height() * 0.5f - body->radius()));
            out[SceneView::Capsule].push_back(instance);
        }
    }
    if (!shapes)
        return;
    bool shaped = false;
    for (std::size_t k = 0; k < from.size(); ++k)
        shaped = shaped || out[k].size() > from[k];
    if (renderer && !shaped) {
        SceneView::Instance instance;
        instance.model = placed(entity.transform().position(), entity.transform().rotation());
        // Half the world scale fits the +-1 box: scale (2, 1, 4) gives half extents (1, 0.5, 2).
        // The absolute value keeps a mirrored, negative scale from turning the box inside out.
        instance.params = glm::vec4(glm::abs(entity.transform().lossyScale()) * 0.5f, 0.0f);
        out[SceneView::Box].push_back(instance);
    } else if (!shaped) {
        return;
    }
    // The override comes first, then the renderer's material, then the entity's own colour. The
    // material is checked for empty before it is followed.
    const glm::vec4 own = colour                                      ? *colour
                          : renderer && !renderer->material().empty() ? renderer->material()->color
                                                                      : SceneView::colourOf(entity);
    // Starts at `from` so that the shapes of entities handled earlier keep their colours.
    for (std::size_t k = 0; k < from.size(); ++k)
        for (std::size_t i = from[k]; i < out[k].size(); ++i)
            out[k][i].colour = own;
}

// Adds an entity and everything below it, depth first. An inactive or dying entity ends the walk
// there, children included. An entity below two highlighted ones is added once for each, with that
// outline's colour and width.
void outlineSubtree(const engine::Entity& entity, const glm::vec4& colour, SceneView::Instances& out) {
    if (!entity.activeInHierarchy() || entity.isDestroying())
        return;
    addShapes(entity, &colour, true, out, nullptr);
    for (const engine::Transform* child : entity.transform().children())
        outlineSubtree(child->entity(), colour, out);
}
} // namespace

// The guard test comes before the tag, so any part of a guard, such as a child with its own
// collider, takes the guard's state colour whatever its tag says.
glm::vec4 SceneView::colourOf(const engine::Entity& entity) {
    if (const EnemyAI* guard = guardOf(entity)) {
        switch (guard->currentState) {
        case EnemyAI::State::Wander:
            return {0.20f, 0.70f, 0.25f, 1.0f};
        case EnemyAI::State::Flee:
            return {0.25f, 0.45f, 0.95f, 1.0f};
        case EnemyAI::State::Chase:
            return {0.95f, 0.60f, 0.10f, 1.0f};
        case EnemyAI::State::Attack:
            return {0.90f, 0.12f, 0.12f, 1.0f};
        case EnemyAI::State::Die:
            return {0.25f, 0.25f, 0.25f, 1.0f};
        case EnemyAI::State::None:
            break;
        }
        return {0.60f, 0.60f, 0.60f, 1.0f};
    }
    if (entity.tag() == "Player")
        return {0.30f, 0.80f, 0.90f, 1.0f};
    // Level geometry: a few greys apart by layer, so walls read against the floor.
    const float grey = 0.55f + 0.08f * float(entity.layer() % 4);
    // Layers 0 to 3 give 0.55, 0.63, 0.71 and 0.79, and layer 4 starts again at 0.55. Green and
    // blue are slightly lower, which warms the grey.
    return {grey, grey * 0.97f, grey * 0.92f, 1.0f};
}

glm::vec3 SceneView::shade(glm::vec3 base, glm::vec3 normal) {
    return shade(base, normal, glm::vec3(0.0f), {});
}

glm::vec3 SceneView::shade(glm::vec3 base, glm::vec3 normal, glm::vec3 position, const Lights& lights) {
    // lightDirection points away from the light, so it is negated to compare with the outward
    // normal. Faces turned away get 0 rather than a negative share.
    const float diffuse = std::max(0.0f, glm::dot(normal, -lightDirection));
    // The two shares add up to 1: a face square to the light gets 0.35 + 0.65 = 1, one facing away
    // keeps 0.35.
    glm::vec3 light(ambient + (1.0f - ambient) * diffuse);
    for (const PointLight& point : lights) {
        const glm::vec3 towards = point.position - position;
        const float distance = glm::length(towards);
        // Also keeps the divisions below valid: a zero distance has no direction, and a range of
        // zero or less is always skipped here.
        if (distance >= point.range || distance <= 0.0f)
            continue;
        // At distance 5 with range 10 this is 0.5 * 0.5 = 0.25. It reaches 0 at the range, so no
        // edge shows where the light ends.
        const float falloff = (1.0f - distance / point.range) * (1.0f - distance / point.range);
        light += point.colour * std::max(0.0f, glm::dot(normal, towards / distance)) * falloff;
    }
    return base * light;
}

glm::mat4 SceneView::viewProjection(const engine::Camera& camera) {
    const engine::CameraView v = camera.view();
    // The view matrix undoes the camera's placement. The camera's scale is left out, since only
    // position and rotation go in.
    const glm::mat4 view = glm::inverse(placed(v.position, v.rotation));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(v.verticalFov), v.screenSize.x / v.screenSize.y,
                              camera.nearClipPlane(), camera.farClipPlane());
    return projection * view;
}

// The walk up from the camera does not stop at the first match, so the topmost ancestor with a
// character controller counts as the player. Without an active camera nothing is hidden.
void SceneView::collect(Instances& out, Lights* lights) {
    for (auto& list : out)
        list.clear();
    if (lights)
        lights->clear();
    const engine::Camera* camera = engine::Camera::active();
    const engine::Entity* firstPerson = nullptr;
    if (camera)
        for (const engine::Transform* t = &camera->entity().transform(); t; t = t->parent())
            if (t->entity().getComponent<engine::CharacterController>())
                firstPerson = &t->entity();
    for (const auto& owned : engine::World::get().entities()) {
        const engine::Entity& entity = *owned;
        if (!entity.activeInHierarchy() || entity.isDestroying())
            continue;
        // Entities of the hidden player are still visited, so that a light they carry goes on
        // lighting the view.
        addShapes(entity, nullptr, !(firstPerson && onPlayer(entity, firstPerson)), out, lights);
    }
    // Only the kept lights need ordering, hence the partial sort, and squared distances order them
    // the same as true ones. Without a camera the distance is taken from the world origin.
    if (lights && lights->size() > maxLights) {
        const glm::vec3 eye = camera ? camera->entity().transform().position() : glm::vec3(0.0f);
        const auto nearer = [eye](const PointLight& a, const PointLight& b) {
            return glm::dot(a.position - eye, a.position - eye) <
                   glm::dot(b.position - eye, b.position - eye);
        };
        std::partial_sort(lights->begin(), lights->begin() + std::ptrdiff_t(maxLights), lights->end(),
                          nearer);
        lights->resize(maxLights);
    }
}

void SceneView::collectOutlined(Instances& out) {
    for (auto& list : out)
        list.clear();
    for (const outline::Outline* highlight : outline::Outline::all()) {
        // The width travels in the alpha channel; a negative one becomes 0. It reaches every shape
        // unchanged because addShapes puts an override colour before any material.
        const glm::vec4 colour(glm::vec3(highlight->color), std::max(0.0f, highlight->width));
        outlineSubtree(highlight->entity(), colour, out);
    }
}

} // namespace app
