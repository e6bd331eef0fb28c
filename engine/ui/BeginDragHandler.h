#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants this pointer event. The pointer, pressed on this element, moved past
// the drag threshold. Sent to the entity that has the DragHandler. Only enabled components of active entities
// are told. A handler may change or destroy anything; the dispatcher looks its targets up again after every
// call.
class BeginDragHandler {
public:
    virtual void onBeginDrag(const PointerEvent& event) = 0;

protected:
    ~BeginDragHandler() = default;
};

} // namespace engine
