#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants this pointer event. The pointer of a running drag was lifted, after
// any drop. Sent to the entity that has the DragHandler. Only enabled components of active entities are told.
// A handler may change or destroy anything; the dispatcher looks its targets up again after every call.
class EndDragHandler {
public:
    virtual void onEndDrag(const PointerEvent& event) = 0;

protected:
    ~EndDragHandler() = default;
};

} // namespace engine
