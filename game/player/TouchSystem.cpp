/*
 * Switches the kit player's look from the phase of the first touch, once per update, and offers a
 * pointer log line for content to call.
 */
#include "game/player/TouchSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "platform/kit/PlayerController.h"

#include <fmt/format.h>

TouchSystem::TouchSystem() {
    wantHooks(engine::HookUpdate);
}

void TouchSystem::onStart() {
    // Both angles are registered fields, so values given in content are replaced by 0 here.
    xAngle = 0;
    yAngle = 0;
}

void TouchSystem::onUpdate() {
    // Checked first so that touch(0) is read only when there is a touch.
    if (engine::Input::touchCount() < 1)
        return;
    const engine::Touch::Phase phase = engine::Input::touch(0).phase;
    // After the finger lifts, the look stays as the last resting or moving frame left it.
    if (phase != engine::Touch::Phase::Stationary && phase != engine::Touch::Phase::Moved)
        return;
    const bool moving = phase == engine::Touch::Phase::Moved;
    engine::Log::info(moving ? "Start rotating" : "StopRotating ");
    // Without a live player only the log line above is written.
    if (kit::PlayerController* player = kit::PlayerController::instance())
        player->SetLookEnabled(moving);
}

void TouchSystem::TouchPad() {
    const glm::vec2 at = engine::Input::pointerPosition();
    engine::Log::info(fmt::format("({:.1f}, {:.1f}, 0.0)", at.x, at.y));
}

void TouchSystem::registerType() {
    engine::Registry::add<TouchSystem>("TouchSystem")
        .field("FirstPoint", &TouchSystem::FirstPoint)
        .field("SecondPoint", &TouchSystem::SecondPoint)
        .field("xAngle", &TouchSystem::xAngle)
        .field("yAngle", &TouchSystem::yAngle)
        .field("xAngleTemp", &TouchSystem::xAngleTemp)
        .field("yAngleTemp", &TouchSystem::yAngleTemp)
        .field("ymax", &TouchSystem::ymax)
        .field("ymin", &TouchSystem::ymin)
        .operation("TouchPad", &TouchSystem::TouchPad);
}
