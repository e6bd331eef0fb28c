#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiBox.h"

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

namespace engine {

class Canvas;

// The rectangle of a UI element, relative to its parent element's rectangle:
//   anchor   the point of the parent rectangle the element hangs from, 0..1 from its bottom-left corner
//   position offset from the anchor to the element's pivot [Units: canvas px]
//   size     [Units: canvas px]
//   pivot    the point of the element that `position` places, 0..1 from its bottom-left corner
// The transform's local scale (x, y) scales the element about its pivot, and everything below it; its
// rotation is not taken into account. Under an enabled LayoutGroup the group's cell replaces anchor,
// pivot, position and size. An entity under a canvas without a UiRect fills its parent's
// rectangle; the canvas's own entity is the whole screen.
class UiRect : public Component {
public:
    // A laid-out element: its box on the screen and the scale (screen px per canvas px) its children get.
    struct Frame {
        UiBox box;
        glm::vec2 scale{1.0f};
    };

    glm::vec2 anchor() const { return anchor_; }
    void setAnchor(glm::vec2 anchor) { anchor_ = anchor; }
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 pivot) { pivot_ = pivot; }
    glm::vec2 position() const { return position_; }
    void setPosition(glm::vec2 position) { position_ = position; }
    glm::vec2 size() const { return size_; }
    void setSize(glm::vec2 size) { size_ = size; }

    // Where the element is now; nullopt when it is under no canvas. [Units: screen px]
    std::optional<UiBox> screenBox() const;
    // The pivot's point on the screen, and the offset that puts it at a screen point (as a finger drags
    // the element). Under no canvas: the screen position reads as `position` and setting it does nothing.
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 screenPoint);

    // Layout of any entity: the frame of the canvas it belongs to, nullopt under none.
    static std::optional<Frame> frameOf(const Entity& entity);
    static Frame canvasFrame(const Canvas& canvas);
    // The frame of `child` inside its parent's frame (its own rectangle, or the parent's when it has none).
    static Frame childFrame(const Frame& parent, const Entity& child);
    // The same with the child's UiRect already looked up (nullptr when it has none).
    static Frame childFrame(const Frame& parent, const Entity& child, const UiRect* rect);
    // The centre on the screen of the element at a world path ("Canvas/Menu/Play"); nullopt when no such
    // entity exists or it is under no canvas. [Units: screen px]
    static std::optional<glm::vec2> screenCentreOf(std::string_view path);

    static void registerType();

private:
    // The rectangle the element is laid out with inside `parent`: the layout group's cell, else its own.
    LayoutGroup::Placement placement(const Frame& parent) const;

    glm::vec2 anchor_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 position_{0.0f, 0.0f};
    glm::vec2 size_{100.0f, 100.0f};
};

} // namespace engine
