#include "platform/touch/TouchJoystick.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

#include <glm/geometric.hpp>
#include <vector>

namespace touch {

namespace {
std::vector<TouchJoystick::UseHook>& useHooks() {
    static std::vector<TouchJoystick::UseHook> list;
    return list;
}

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
    return isActiveAndEnabled() && (finger() || value() != glm::vec2(0.0f));
}

void TouchJoystick::addUseHook(UseHook hook) {
    useHooks().push_back(std::move(hook));
}

void TouchJoystick::onUpdate() {
    if (!touched())
        return;
    for (const UseHook& hook : useHooks())
        hook(*this);
}

void TouchJoystick::registerType() {
    engine::Registry::add<TouchJoystick>("TouchJoystick");
}

} // namespace touch
