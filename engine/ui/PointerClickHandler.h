#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants this pointer event. A click: the pointer went down and up on this
// element (or its children) without dragging. Only enabled components of active entities are told. A handler
// may change or destroy anything; the dispatcher looks its targets up again after every call.
class PointerClickHandler {
public:
    virtual void onPointerClick(const PointerEvent& event) = 0;

protected:
    ~PointerClickHandler() = default;
};

} // namespace engine
