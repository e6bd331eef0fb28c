#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants this pointer event. A drag ended over this element (or its children).
// Runs before the dragged element's end-drag. Only enabled components of active entities are told. A handler
// may change or destroy anything; the dispatcher looks its targets up again after every call.
class DropHandler {
public:
    virtual void onDrop(const PointerEvent& event) = 0;

protected:
    ~DropHandler() = default;
};

} // namespace engine
