/*
 * Turns a mouse press or a new touch into a pick or a drop of the bottle under it. onCreate takes
 * the camera from its own entity; onUpdate then goes from pointer to ray, to hit collider, to
 * bottle component, and leaves at the first of these that is missing.
 */
#include "game/puzzles/BottleRaycastDetector.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/puzzles/ChemicalBottle.h"
#include "game/puzzles/ChemicalLargeBottle.h"

#include <fmt/format.h>
#include <optional>

void BottleRaycastDetector::onCreate() {
    rayCam = entity().getComponent<engine::Camera>();
    if (!rayCam)
        engine::Log::error(fmt::format(
            "BottleRaycastDetector {}: rayCam: no Camera on the object; taps are ignored", entity().path()));
}

void BottleRaycastDetector::onStart() {
    engine::Application::setCursorLock(engine::Application::CursorLock::None);
}

void BottleRaycastDetector::onUpdate() {
    engine::Camera* camera = rayCam.get();
    if (!camera)
        return;
    std::optional<glm::vec2> pointer;
    // The mouse is asked first, so at most one tap is handled per update even when both report.
    if (engine::Input::mouseButtonDown(0))
        pointer = engine::Input::mousePosition();
    else if (engine::Input::touchCount() > 0 && engine::Input::touch(0).phase == engine::Touch::Phase::Began)
        pointer = engine::Input::touch(0).position;
    if (!pointer)
        return;
    const std::optional<engine::Physics::Hit> hit =
        engine::Physics::raycast(camera->screenPointToRay(*pointer));
    if (!hit)
        return;
    // The bottle component must sit on the same entity as the collider that was hit.
    engine::Entity& tapped = hit->collider->entity();
    LabBottle* bottle = tapped.getComponent<ChemicalBottle>();
    // A placeholder until a bottle is found; with none, the method returns before type is used.
    LabBottle::BottleType type = LabBottle::BottleType::Pick;
    // The cast back is valid because this pointer came from the ChemicalBottle lookup just above.
    if (bottle)
        type = static_cast<ChemicalBottle*>(bottle)->bottle;
    else if (ChemicalLargeBottle* large = tapped.getComponent<ChemicalLargeBottle>()) {
        bottle = large;
        type = large->bottle;
    }
    if (!bottle)
        return;
    if (type == LabBottle::BottleType::Pick)
        bottle->Pick();
    else
        bottle->Drop();
}

void BottleRaycastDetector::registerType() {
    engine::Registry::add<BottleRaycastDetector>("BottleRaycastDetector")
        .field("chemical", &BottleRaycastDetector::chemical);
}
