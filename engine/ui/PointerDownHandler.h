#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when a pointer goes down on its element (or its
// children): the nearest such handler to the element hit is told, if it is enabled on an active entity.
// The same handler is later told the release (PointerUpHandler), wherever the pointer is then. A handler
// may change or destroy anything; the dispatcher looks its targets up again after every call.
class PointerDownHandler {
public:
    virtual void onPointerDown(const PointerEvent& event) = 0;

protected:
    ~PointerDownHandler() = default;
};

} // namespace engine
