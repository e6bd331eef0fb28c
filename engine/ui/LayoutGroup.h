#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <optional>

namespace engine {

class Entity;

// How a layout group lines up its children.
enum class LayoutKind { Grid, Row, Column };

// Lays out the children of its element that have a UiRect, in child order, skipping inactive ones and
// ones being destroyed: each gets a cell of `cellSize` (its own anchor, pivot, position and size are not
// used while the group is enabled; its scale still applies, about the cell's centre).
//   Row     left to right from the top-left corner
//   Column  top to bottom from the top-left corner
//   Grid    rows of `columns` cells, top to bottom; `columns` 0 fits as many as the element's width
//           takes (at least one)
// `spacing` is the gap between cells [Units: canvas px, >= 0]. Cells past the element's edge are laid
// out all the same (a scrolled list moves its container). The layout is worked out when a frame is asked
// for, so a cell made this frame is in place at once.
class LayoutGroup : public Component {
public:
    // Where a laid-out child sits inside its parent's rectangle, as a UiRect would give it.
    struct Placement {
        glm::vec2 anchor;
        glm::vec2 pivot;
        glm::vec2 position;
        glm::vec2 size;
    };

    LayoutKind layout = LayoutKind::Grid;
    glm::vec2 cellSize{100.0f, 100.0f}; // [Units: canvas px, > 0]
    glm::vec2 spacing{0.0f, 0.0f};
    int columns = 0; // Grid only, >= 0

    // The cell of `child` when its parent carries an enabled group and it takes a slot; nullopt otherwise.
    // `parentSize` is the parent's rectangle. [Units: canvas px]
    static std::optional<Placement> placementOf(const Entity& child, glm::vec2 parentSize);
    // Whether `child` takes a slot in its parent's group: active, not being destroyed, with a live UiRect.
    static bool takesSlot(const Entity& child);
    // The cell of the child taking slot `index` (from 0, in child order among those that take one).
    Placement cell(std::size_t index, glm::vec2 parentSize) const;

    static void registerType();
};

} // namespace engine
