#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiBox.h"

#include <cmath>
#include <cstddef>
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
        // The box in the canvas px its children are laid out in.
        glm::vec2 innerSize() const {
            return {scale.x != 0 ? box.size().x / std::abs(scale.x) : 0.0f,
                    scale.y != 0 ? box.size().y / std::abs(scale.y) : 0.0f};
        }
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
    // The same with the layout group looked up too, as a walk over the parent's children knows it: the
    // parent's enabled group when the child takes a slot in it (nullptr otherwise), and that slot. Inline:
    // the canvas drawing lays out every element with it each frame.
    [[gnu::always_inline]] static Frame childFrame(const Frame& parent, const Entity& child,
                                                   const UiRect* rect, const LayoutGroup* group,
                                                   std::size_t slot);
    // The centre on the screen of the element at a world path ("Canvas/Menu/Play"); nullopt when no such
    // entity exists or it is under no canvas. [Units: screen px]
    static std::optional<glm::vec2> screenCentreOf(std::string_view path);

    static void registerType();

private:
    // The rectangle the element is laid out with inside `parent`: the layout group's cell, else its own.
    LayoutGroup::Placement placement(const Frame& parent) const;
    // The frame of an element placed `at` inside `parent`.
    [[gnu::always_inline]] static Frame placed(const Frame& parent, const Entity& child,
                                               const LayoutGroup::Placement& at);

    glm::vec2 anchor_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 position_{0.0f, 0.0f};
    glm::vec2 size_{100.0f, 100.0f};
};

inline UiRect::Frame UiRect::childFrame(const Frame& parent, const Entity& child, const UiRect* rect,
                                        const LayoutGroup* group, std::size_t slot) {
    if (!rect)
        return parent;
    if (group)
        return placed(parent, child, group->cell(slot, parent.innerSize()));
    return placed(parent, child, {rect->anchor_, rect->pivot_, rect->position_, rect->size_});
}

inline UiRect::Frame UiRect::placed(const Frame& parent, const Entity& child,
                                    const LayoutGroup::Placement& at) {
    const glm::vec3 local = child.transform().localScale();
    const glm::vec2 scale = parent.scale * glm::vec2(local.x, local.y);
    const glm::vec2 anchorPoint = parent.box.min + at.anchor * parent.box.size();
    const glm::vec2 pivotPoint = anchorPoint + at.position * parent.scale;
    const glm::vec2 size = glm::abs(at.size * scale);
    const glm::vec2 min = pivotPoint - at.pivot * size;
    return {{min, min + size}, scale};
}

} // namespace engine
