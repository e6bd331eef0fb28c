#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants this pointer event. Each movement of a running drag, the first one
// included. The dragged element is the one with this handler: the nearest to the pressed element. Only
// enabled components of active entities are told. A handler may change or destroy anything; the dispatcher
// looks its targets up again after every call.
class DragHandler {
public:
    virtual void onDrag(const PointerEvent& event) = 0;

protected:
    ~DragHandler() = default;
};

} // namespace engine
