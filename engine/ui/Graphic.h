#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A visible UI element: a colour (RGBA, 0..1 each, default opaque white) and whether it takes pointer
// hits (a raycast target). It covers its element's box (see UiRect).
class Graphic : public Component {
public:
    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    // Immediate: the next hit test already sees it (a dragged item lets the slot under it take the drop).
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    // Whether a pointer over the element at `uv` (0..1 of its box, from the bottom-left corner) hits it,
    // beyond being a raycast target. Every point does, unless an element says otherwise.
    virtual bool acceptsHit(glm::vec2 uv) const;

protected:
    template <class T>
    static ComponentType<T>& describeGraphic(ComponentType<T>& type) {
        return type.field("color", static_cast<glm::vec4 T::*>(&Graphic::color_))
            .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget_));
    }

private:
    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
};

} // namespace engine
