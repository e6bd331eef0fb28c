#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when a pointer it was told of going down (see
// PointerDownHandler) is released or cancelled, wherever the pointer is then (event.hit may be another
// element, or none for a cancel). The component that took the press is told as long as it exists, even
// if it was disabled meanwhile, so that whatever it holds is let go. The component must implement
// PointerDownHandler too: the press is what it is told the end of.
class PointerUpHandler {
public:
    virtual void onPointerUp(const PointerEvent& event) = 0;

protected:
    ~PointerUpHandler() = default;
};

} // namespace engine
