/*
 * Turns the holding finger's place, or the virtual move axes, into a move vector. value() is
 * worked out anew on each call, touched() builds on it, and onUpdate uses touched() to decide
 * whether the hooks and the content event run.
 */
#include "platform/touch/TouchJoystick.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

#include <glm/geometric.hpp>

namespace touch {

namespace {
// Only vectors longer than 1 are scaled: (0.3, 0.4) stays as it is, while (3, 4) becomes (0.6,
// 0.8). The test also keeps a zero vector from being divided by its length.
glm::vec2 toDisc(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}
} // namespace

TouchJoystick::TouchJoystick() {
    wantHooks(engine::HookUpdate);
}

glm::vec2 TouchJoystick::value() const {
    if (!isActiveAndEnabled())
        return glm::vec2(0.0f);
    if (finger()) {
        const auto at = fingerPosition();
        const auto centre = screenCentre();
        const float radius = screenRadius();
        if (!at || !centre || radius <= 0)
            return glm::vec2(0.0f);
        return toDisc((*at - *centre) / radius);
    }
    return toDisc({engine::Input::axis(engine::Input::MoveX), engine::Input::axis(engine::Input::MoveY)});
}

bool TouchJoystick::touched() const {
    // The finger is tested on its own because one resting exactly on the centre gives a zero value
    // yet still counts as a touch.
    return isActiveAndEnabled() && (finger() || value() != glm::vec2(0.0f));
}

void TouchJoystick::onUpdate() {
    if (!touched())
        return;
    UseHooks<TouchJoystick>::run(*this);
    whileHeld_.invoke();
}

void TouchJoystick::registerType() {
    engine::Registry::add<TouchJoystick>("TouchJoystick").field("whileHeld", &TouchJoystick::whileHeld_);
}

} // namespace touch
