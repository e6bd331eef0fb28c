#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Turns pointer presses, movements and releases into UI events for the topmost element hit (see
// UiRaycaster). Each event goes to the nearest component, on the element or up its parents, that handles
// it and is enabled on an active entity; an element with no such handler up its chain swallows the
// pointer (nothing below it is told).
//
//   down   remembers the element hit, its click handler and its drag handler; tells the nearest down
//          handler (PointerDownHandler)
//   move   past the drag threshold from the press point, with a drag handler: begin-drag, then a drag
//          event for this and every later movement
//   up     the down handler that took the press is told first (PointerUpHandler); then, during a drag: drop
//   on the handler over the element now hit, then end-drag on the dragged one;
//          otherwise a click when the element now hit leads to the same click handler as the press
//
// Called by the input layer once per pointer change, on the main thread. Handlers run inside these calls
// and may change or destroy anything, start or end other pointers' gestures included.
// [Units: screen px, origin bottom-left, y up]
class PointerDispatcher {
public:
    static void pointerDown(int pointerId, glm::vec2 position);
    static void pointerMove(int pointerId, glm::vec2 position);
    static void pointerUp(int pointerId, glm::vec2 position);
    // The pointer went away (a cancelled touch): the down handler is told the release, a running drag
    // ends without a drop, and no click.
    static void cancel(int pointerId);

    static bool isPressed(int pointerId);
    static bool isDragging(int pointerId);

    // Distance from the press point at which a drag begins. [Units: screen px] [Limit: >= 0] default 10
    static float dragThreshold();
    static void setDragThreshold(float pixels);
};

} // namespace engine
