/*
 * Sends pointer clicks and calls from code through one click routine, which checks the button's
 * state, records the click, then runs the content list before the code listeners. Listener ids
 * count up from 1 and are not handed out again after a removal, so an old id cannot remove a newer
 * listener.
 */
#include "engine/ui/Button.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

#include <string>

namespace engine {

Button::ListenerId Button::addListener(std::function<void()> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Button::removeListener(ListenerId id) {
    // An id that is unknown or already removed matches nothing and leaves the list as it is.
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::removeAllListeners() {
    listeners_.clear();
}

void Button::click() {
    if (!interactable_ || !isActiveAndEnabled())
        return;
    Trace::record("ui", "click " + entity().path());
    // A listener may destroy this button's entity; destruction is deferred, so the copies stay valid.
    const std::vector<Listener> listeners = listeners_;
    onClick_.invoke();
    for (const Listener& l : listeners)
        l.call();
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::registerType() {
    Registry::add<Button>("Button")
        .field("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .operation("SetInteractable", &Button::setInteractable);
}

} // namespace engine
