#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <string>
#include <string_view>

namespace kit {

class InteractionManager;

// Something the player aims at and uses with the interact button. The interaction manager finds it on the
// collider's object or the nearest parent that has one; `prompt` is the hint text shown while aimed at.
// A task flag raises the hub's OnTaskCompleted the first time its action happens, then clears.
class Interactable : public engine::Component {
public:
    virtual std::string_view prompt() const { return prompt_; }
    // The interact button was pressed while this was aimed at (and nothing held). Main thread, from the
    // interaction manager's every-frame hook; may change or destroy anything.
    virtual void interact(InteractionManager& manager) = 0;

protected:
    // Raises OnTaskCompleted when the flag is set, and clears it.
    static void completeTask(bool& flag);
    template <class T>
    static engine::ComponentType<T>& describeInteractable(engine::ComponentType<T>& type) {
        return type.field("prompt", static_cast<std::string T::*>(&Interactable::prompt_));
    }

    std::string prompt_;
};

} // namespace kit
