/*
 * Turns the down, move and up of each pointer id into press, click, drag and drop calls on UI
 * components. A press finds its click, release and drag targets by a hit test and is kept in a map
 * under its id; later moves and the release work from that entry, and do nothing without one.
 * Handlers get a copy of the event, or one from a press already taken out of the map, so they may
 * call back in here and end the gesture.
 */
#include "engine/ui/PointerDispatcher.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/DropHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UiRaycaster.h"

#include <glm/geometric.hpp>
#include <map>

namespace engine {

namespace {
// What a pointer that is down remembers until its release or cancel. The targets are held as Refs
// and fetched again at each use, because handlers may destroy them in between.
struct Press {
    PointerEvent event;
    Ref<Component> clickHandler;
    Ref<Component> downHandler; // told the release
};

struct PointerDispatcherState {
    std::map<int, Press> presses;
    float dragThreshold = 10.0f;
};
PointerDispatcherState pointerDispatcherState;
const bool pointerDispatcherRegistered =
    (Reset::add([] { pointerDispatcherState = PointerDispatcherState{}; }), true);

// Returns the first match in component order. The handler interfaces do not derive from Component,
// so the dynamic_cast crosses over from the component to its other base.
template <class H>
H* handlerOn(const Entity& entity) {
    for (const auto& c : entity.components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled() && !c->isDestroying())
            return h;
    return nullptr;
}

// The nearest handler on the entity or up its parents, with the component that carries it.
template <class H>
Component* findHandler(Entity* from) {
    // A null start gives null, so callers can pass on a hit test that found nothing.
    for (Entity* e = from; e; e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr)
        if (H* h = handlerOn<H>(*e))
            return dynamic_cast<Component*>(h);
    return nullptr;
}

Entity* topmostAt(glm::vec2 position) {
    Graphic* g = UiRaycaster::raycast(position);
    return g ? &g->entity() : nullptr;
}

// The release goes to the component that took the press, enabled or not, while it exists.
void release(const Press& press) {
    Component* c = press.downHandler.get();
    if (!c || c->isDestroying())
        return;
    if (auto* h = dynamic_cast<PointerUpHandler*>(c))
        h->onPointerUp(press.event);
}

void endDrag(PointerEvent& event) {
    // Looked up again at the end of the drag, since a drop handler that ran just before may have
    // disabled or destroyed the element.
    if (Entity* dragged = event.dragged.get())
        if (EndDragHandler* h = handlerOn<EndDragHandler>(*dragged))
            h->onEndDrag(event);
}
} // namespace

void PointerDispatcher::pointerDown(int pointerId, glm::vec2 position) {
    (void)pointerDispatcherRegistered;
    // A press that never saw its release ends first.
    cancel(pointerId);
    Press press;
    press.event.pointerId = pointerId;
    press.event.position = position;
    press.event.pressPosition = position;
    Entity* hit = topmostAt(position);
    press.event.pressed = hit;
    press.event.hit = hit;
    // Keeps the entity, not the component: the begin, drag and end handlers are each looked up on
    // it when needed. It may be a parent of the element that was hit.
    if (Component* drag = findHandler<DragHandler>(hit))
        press.event.dragged = &drag->entity();
    press.clickHandler = findHandler<PointerClickHandler>(hit);
    Component* down = findHandler<PointerDownHandler>(hit);
    press.downHandler = down;
    const PointerEvent event = press.event;
    // Stored before the handler runs, so a handler that cancels this pointer finds the press to
    // cancel. The handler gets the separate copy because the entry may be gone before it returns.
    pointerDispatcherState.presses[pointerId] = std::move(press);
    if (down)
        dynamic_cast<PointerDownHandler*>(down)->onPointerDown(event);
}

void PointerDispatcher::pointerMove(int pointerId, glm::vec2 position) {
    auto it = pointerDispatcherState.presses.find(pointerId);
    if (it == pointerDispatcherState.presses.end())
        return;
    PointerEvent& event = it->second.event;
    event.delta = position - event.position;
    event.position = position;
    event.hit = topmostAt(position);
    if (!event.dragging) {
        // Distance is taken from the press point, not the last position, so small moves add up:
        // with a threshold of 10, two moves of 6 in a line start the drag at the second, at 12,
        // while delta is still 6.
        if (!event.dragged ||
            glm::distance(position, event.pressPosition) < pointerDispatcherState.dragThreshold)
            return;
        // Set before the call, so that a cancel from inside the begin handler also sends the
        // end-drag. It stays set until the press ends, so a drag that returns to its start does
        // not become a click.
        event.dragging = true;
        if (BeginDragHandler* h = handlerOn<BeginDragHandler>(*event.dragged)) {
            PointerEvent copy = event;
            h->onBeginDrag(copy);
        }
    }
    // The handler may have ended this pointer's gesture (or all of them) meanwhile.
    it = pointerDispatcherState.presses.find(pointerId);
    // A handler may also have pressed the same id anew; that press is not dragging yet and gets no
    // drag from this move.
    if (it == pointerDispatcherState.presses.end() || !it->second.event.dragging)
        return;
    if (Entity* dragged = it->second.event.dragged.get())
        if (DragHandler* h = handlerOn<DragHandler>(*dragged)) {
            PointerEvent copy = it->second.event;
            h->onDrag(copy);
        }
}

void PointerDispatcher::pointerUp(int pointerId, glm::vec2 position) {
    auto it = pointerDispatcherState.presses.find(pointerId);
    if (it == pointerDispatcherState.presses.end())
        return;
    // Taken out of the map before any handler runs, so a nested cancel or release of this pointer
    // finds nothing and cannot tell the handlers twice.
    Press press = std::move(it->second);
    pointerDispatcherState.presses.erase(it);
    PointerEvent& event = press.event;
    event.delta = position - event.position;
    event.position = position;
    Entity* hit = topmostAt(position);
    event.hit = hit;
    release(press);
    if (event.dragging) {
        // A dragged element that is gone ended its drag with it.
        if (!event.dragged)
            return;
        // Over no element, or none with a drop handler, the drop is skipped and the end-drag still
        // follows.
        if (Component* drop = findHandler<DropHandler>(event.hit.get()))
            dynamic_cast<DropHandler*>(drop)->onDrop(event);
        endDrag(event);
        return;
    }
    // A click needs the same nearest handler at press and release. Pressing one child of a button
    // and releasing on another still clicks, since both lead up to the button.
    Component* click = findHandler<PointerClickHandler>(event.hit.get());
    if (click && press.clickHandler.get() == click)
        dynamic_cast<PointerClickHandler*>(click)->onPointerClick(event);
}

void PointerDispatcher::cancel(int pointerId) {
    auto it = pointerDispatcherState.presses.find(pointerId);
    if (it == pointerDispatcherState.presses.end())
        return;
    Press press = std::move(it->second);
    pointerDispatcherState.presses.erase(it);
    // A cancel has no element under it: the up and end-drag handlers see a null hit, and no drop
    // or click is sent.
    press.event.hit = nullptr;
    release(press);
    if (press.event.dragging)
        endDrag(press.event);
}

bool PointerDispatcher::isPressed(int pointerId) {
    return pointerDispatcherState.presses.contains(pointerId);
}

bool PointerDispatcher::isDragging(int pointerId) {
    auto it = pointerDispatcherState.presses.find(pointerId);
    return it != pointerDispatcherState.presses.end() && it->second.event.dragging;
}

float PointerDispatcher::dragThreshold() {
    return pointerDispatcherState.dragThreshold;
}

void PointerDispatcher::setDragThreshold(float pixels) {
    (void)pointerDispatcherRegistered;
    // At 0 the first move starts a drag, even one that goes nowhere, since a distance of 0 is not
    // below 0.
    ENGINE_ASSERT(pixels >= 0, "the drag threshold is not negative");
    pointerDispatcherState.dragThreshold = pixels;
}

} // namespace engine
