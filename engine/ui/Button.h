#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/ui/PointerClickHandler.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A clickable element. A click, while the button is interactable and enabled, records "ui click <path>"
// in the trace, then runs the content-bound onClick list, then the listeners added by code, each in the
// order added. A click on a button that is not interactable does nothing (and goes no further up).
class Button : public Component, public PointerClickHandler {
public:
    using ListenerId = std::uint64_t;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    // Bindings set in content. Code may add to it as to any event list.
    EventList& onClick() { return onClick_; }

    // Code listeners. Adding or removing during a click takes effect from the next click; a listener
    // removed during a click still runs in that click if it had not yet run. Safe from inside a listener.
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    // Removes the code listeners only: the content's onClick bindings stay.
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // What a pointer click does (see the class comment).
    void click();
    void onPointerClick(const PointerEvent& event) override;

    static void registerType();

private:
    struct Listener {
        ListenerId id;
        std::function<void()> call;
    };
    bool interactable_ = true;
    EventList onClick_;
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace engine
