/*
 * Turns a finger hold, or a virtual button named like the object, into a pressed state, and runs
 * the use hooks on the update where that state goes from false to true. Buttons enter a list
 * shared by this code on creation and leave it on destruction, so named() finds them without
 * walking the scene, disabled ones included.
 */
#include "platform/touch/TouchButton.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

namespace touch {

namespace {
std::vector<engine::Ref<TouchButton>> buttons;
const bool registered = (engine::Reset::add([] { buttons.clear(); }), true);
} // namespace

TouchButton::TouchButton() {
    wantHooks(engine::HookUpdate);
}

void TouchButton::setInteractable(bool interactable) {
    if (interactable == interactable_)
        return;
    interactable_ = interactable;
    engine::Trace::record("ui", "interactable " + entity().path() + (interactable ? " true" : " false"));
    // The dropped finger cannot resume its press when the flag comes back; it has to go down on
    // the element again.
    if (!interactable)
        releaseFinger();
}

bool TouchButton::pressed() const {
    if (!interactable_ || !isActiveAndEnabled())
        return false;
    return finger().has_value() || engine::Input::button(entity().name());
}

std::vector<TouchButton*> TouchButton::named(std::string_view name) {
    std::vector<TouchButton*> found;
    for (const auto& b : buttons)
        if (TouchButton* button = b.get();
            button && !button->isDestroying() && button->entity().name() == name)
            found.push_back(button);
    return found;
}

void TouchButton::onCreate() {
    (void)registered;
    // Refs whose button is gone test false. They are dropped before the append, and the rest keep
    // their creation order.
    std::erase_if(buttons, [](const auto& b) { return !b; });
    buttons.emplace_back(this);
}

void TouchButton::onDestroy() {
    std::erase_if(buttons, [this](const auto& b) { return !b || b.get() == this; });
}

void TouchButton::onUpdate() {
    const bool now = pressed();
    const bool began = now && !wasPressed_;
    // Stored on releases as well as presses, before the early return; otherwise a second press
    // would not count as a new one.
    wasPressed_ = now;
    if (!began)
        return;
    UseHooks<TouchButton>::run(*this);
}

void TouchButton::registerType() {
    engine::Registry::add<TouchButton>("TouchButton")
        .field("interactable", &TouchButton::interactable_)
        .operation("SetInteractable", &TouchButton::setInteractable);
}

} // namespace touch
