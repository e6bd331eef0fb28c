#include "app/window/SceneView.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"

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
    const float diffuse = std::max(0.0f, glm::dot(normal, -lightDirection));
    return base * (ambient + (1.0f - ambient) * diffuse);
}

glm::mat4 SceneView::viewProjection(const engine::Camera& camera) {
    const engine::CameraView v = camera.view();
    const glm::mat4 view = glm::inverse(placed(v.position, v.rotation));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(v.verticalFov), v.screenSize.x / v.screenSize.y,
                              camera.nearClipPlane(), camera.farClipPlane());
    return projection * view;
}

void SceneView::collect(Instances& out) {
    for (auto& list : out)
        list.clear();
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
        if (firstPerson && onPlayer(entity, firstPerson))
            continue;
        bool coloured = false;
        glm::vec4 colour{1.0f};
        for (const auto& component : entity.components()) {
            if (!component->isActiveAndEnabled() || component->isDestroying())
                continue;
            if (const auto* collider = dynamic_cast<const engine::Collider*>(component.get())) {
                if (collider->isTrigger())
                    continue;
                if (!coloured)
                    colour = colourOf(entity), coloured = true;
                addCollider(*collider, colour, out);
            } else if (const auto* body = dynamic_cast<const engine::CharacterController*>(component.get())) {
                if (!coloured)
                    colour = colourOf(entity), coloured = true;
                const glm::vec3 position = entity.transform().position();
                Instance instance;
                instance.model = glm::translate(glm::mat4(1.0f), position);
                instance.params = glm::vec4(body->radius(), body->radius(), body->radius(),
                                            std::max(0.0f, body->height() * 0.5f - body->radius()));
                instance.colour = colour;
                out[Capsule].push_back(instance);
            }
        }
    }
}

} // namespace app
