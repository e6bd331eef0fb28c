/*
 * Turns a set task flag into a single hub event.
 */
#include "platform/kit/Interactable.h"

#include "game/flow/EventsManager.h"

namespace kit {

void Interactable::completeTask(bool& flag) {
    if (!flag)
        return;
    // Cleared before the raise, so a listener that gets back here finds the flag already spent.
    flag = false;
    EventsManager::OnTaskCompleted.raise();
}

} // namespace kit
