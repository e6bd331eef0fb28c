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
#include "game/ai/EnemyAI.h"
#include "platform/outline/Outline.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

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

bool onPlayer(const engine::Entity& entity, const engine::Entity* player) {
    for (const engine::Transform* t = &entity.transform(); t; t = t->parent())
        if (&t->entity() == player)
            return true;
    return false;
}

void addCollider(const engine::Collider& collider, const glm::vec4& colour, SceneView::Instances& out) {
    const engine::WorldShape s = collider.worldShape();
    SceneView::Instance instance;
    instance.colour = colour;
    switch (s.kind) {
    case engine::ColliderShape::Box:
        instance.model = placed(s.centre, s.rotation);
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
        if (s.direction == 0)
            axis = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
        else if (s.direction == 2)
            axis = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        instance.model = placed(s.centre, s.rotation * axis);
        instance.params = glm::vec4(s.radius, s.radius, s.radius, s.halfSegment);
        out[SceneView::Capsule].push_back(instance);
        return;
    }
    }
}

bool solid(const engine::Component& component) {
    return component.isActiveAndEnabled() && !component.isDestroying();
}

// The renderer that colours an entity's shapes, if it has an enabled one with a material.
const engine::MeshRenderer* rendererOf(const engine::Entity& entity) {
    for (const auto& component : entity.components())
        if (const auto* renderer = dynamic_cast<const engine::MeshRenderer*>(component.get());
            renderer && solid(*renderer))
            return renderer;
    return nullptr;
}

// Every shape of one entity: its solid colliders and character controller, or the box of a renderer that
// has neither. `colour` overrides the entity's own colour.
void addShapes(const engine::Entity& entity, const glm::vec4* colour, SceneView::Instances& out) {
    const engine::MeshRenderer* renderer = rendererOf(entity);
    bool coloured = colour != nullptr;
    glm::vec4 own = colour ? *colour : glm::vec4(1.0f);
    const auto pick = [&] {
        if (coloured)
            return;
        coloured = true;
        own = renderer && !renderer->material().empty() ? renderer->material()->color
                                                        : SceneView::colourOf(entity);
    };
    bool shaped = false;
    for (const auto& component : entity.components()) {
        if (!solid(*component))
            continue;
        if (const auto* collider = dynamic_cast<const engine::Collider*>(component.get())) {
            if (collider->isTrigger())
                continue;
            pick();
            addCollider(*collider, own, out);
            shaped = true;
        } else if (const auto* body = dynamic_cast<const engine::CharacterController*>(component.get())) {
            pick();
            SceneView::Instance instance;
            instance.model = glm::translate(glm::mat4(1.0f), entity.transform().position());
            instance.params = glm::vec4(body->radius(), body->radius(), body->radius(),
                                        std::max(0.0f, body->height() * 0.5f - body->radius()));
            instance.colour = own;
            out[SceneView::Capsule].push_back(instance);
            shaped = true;
        }
    }
    if (renderer && !shaped) {
        pick();
        SceneView::Instance instance;
        instance.model = placed(entity.transform().position(), entity.transform().rotation());
        instance.params = glm::vec4(glm::abs(entity.transform().lossyScale()) * 0.5f, 0.0f);
        instance.colour = own;
        out[SceneView::Box].push_back(instance);
    }
}

void outlineSubtree(const engine::Entity& entity, const glm::vec4& colour, SceneView::Instances& out) {
    if (!entity.activeInHierarchy() || entity.isDestroying())
        return;
    addShapes(entity, &colour, out);
    for (const engine::Transform* child : entity.transform().children())
        outlineSubtree(child->entity(), colour, out);
}
} // namespace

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
    return {grey, grey * 0.97f, grey * 0.92f, 1.0f};
}

glm::vec3 SceneView::shade(glm::vec3 base, glm::vec3 normal) {
    return shade(base, normal, glm::vec3(0.0f), {});
}

glm::vec3 SceneView::shade(glm::vec3 base, glm::vec3 normal, glm::vec3 position, const Lights& lights) {
    const float diffuse = std::max(0.0f, glm::dot(normal, -lightDirection));
    glm::vec3 light(ambient + (1.0f - ambient) * diffuse);
    for (const PointLight& point : lights) {
        const glm::vec3 towards = point.position - position;
        const float distance = glm::length(towards);
        if (distance >= point.range || distance <= 0.0f)
            continue;
        const float falloff = (1.0f - distance / point.range) * (1.0f - distance / point.range);
        light += point.colour * std::max(0.0f, glm::dot(normal, towards / distance)) * falloff;
    }
    return base * light;
}

glm::mat4 SceneView::viewProjection(const engine::Camera& camera) {
    const engine::CameraView v = camera.view();
    const glm::mat4 view = glm::inverse(placed(v.position, v.rotation));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(v.verticalFov), v.screenSize.x / v.screenSize.y,
                              camera.nearClipPlane(), camera.farClipPlane());
    return projection * view;
}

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
        if (lights)
            for (const auto& component : entity.components())
                if (const auto* light = dynamic_cast<const engine::Light*>(component.get());
                    light && light->isActiveAndEnabled() && !light->isDestroying())
                    lights->push_back({entity.transform().position(), light->range,
                                       glm::vec3(light->color) * light->intensity});
        if (firstPerson && onPlayer(entity, firstPerson))
            continue;
        addShapes(entity, nullptr, out);
    }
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
        const glm::vec4 colour(glm::vec3(highlight->color), std::max(0.0f, highlight->width));
        outlineSubtree(highlight->entity(), colour, out);
    }
}

} // namespace app
