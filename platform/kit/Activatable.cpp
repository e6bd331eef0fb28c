/*
 * Handles one use of an object in place: trace, task, content's list, then the door if there is
 * one.
 */
#include "platform/kit/Activatable.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "platform/kit/Door.h"

namespace kit {

// The door is asked on each call, so the text follows its locks and open state.
std::string_view Activatable::prompt() const {
    if (const Door* d = door_.get())
        return d->prompt();
    return Interactable::prompt();
}

void Activatable::interact(InteractionManager&) {
    engine::Trace::record("kit", "activate " + entity().path());
    completeTask(isActivateIsATask);
    // The list may destroy this object; destruction waits for the end of the frame.
    const engine::Ref<Door> door = door_;
    // Runs before the door is worked, so a lock the list takes off no longer stops this same use.
    onActivate_.invoke();
    if (Door* d = door.get())
        d->Interact();
}

void Activatable::registerType() {
    auto type = engine::Registry::add<Activatable>("Activatable");
    describeInteractable(type)
        .field("isActivateIsATask", &Activatable::isActivateIsATask)
        .field("onActivate", &Activatable::onActivate_)
        .field("door", &Activatable::door_);
}

} // namespace kit
