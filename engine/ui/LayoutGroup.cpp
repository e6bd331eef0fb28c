/*
 * Works out a child's cell from its position among its siblings, on request and without storing
 * anything. A query starts at the child, finds the group on its parent, counts the slots before it
 * and turns that index into a rectangle. Since no result is kept, a change to the siblings or the
 * group shows in the next query.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace engine {

bool LayoutGroup::takesSlot(const Entity& child) {
    return child.activeInHierarchy() && !child.isDestroying() && child.getComponent<UiRect>();
}

std::optional<LayoutGroup::Placement> LayoutGroup::placementOf(const Entity& child, glm::vec2 parentSize) {
    const Transform* parent = child.transform().parent();
    if (!parent)
        return std::nullopt;
    // A disabled group gives nullopt just as a missing one does, which leaves the child to its own
    // rectangle.
    const auto* group = parent->entity().getComponent<LayoutGroup>();
    if (!group || !group->enabled() || !takesSlot(child))
        return std::nullopt;
    std::size_t index = 0;
    // Counts only siblings that take a slot, so the others leave no gap: with A, an inactive B and
    // C, C gets index 1. Each query walks the siblings up to the child.
    for (const Transform* sibling : parent->children()) {
        if (&sibling->entity() == &child)
            break;
        if (takesSlot(sibling->entity()))
            ++index;
    }
    return group->cell(index, parentSize);
}

LayoutGroup::Placement LayoutGroup::cell(std::size_t index, glm::vec2 parentSize) const {
    const glm::vec2 step = cellSize + spacing;
    std::size_t column = 0;
    std::size_t row = 0;
    switch (layout) {
    case LayoutKind::Row:
        column = index;
        break;
    case LayoutKind::Column:
        row = index;
        break;
    case LayoutKind::Grid: {
        // A negative count becomes 0, and so fits the width, instead of wrapping to a huge
        // unsigned number.
        std::size_t perRow = std::size_t(std::max(columns, 0));
        // The last cell needs no gap after it, hence the spacing added to the width. Cells of 100
        // with a gap of 10 in a width of 430 give 440 / 110 = 4 per row; 430 / 110 would give 3.
        if (perRow == 0)
            perRow =
                step.x > 0 ? std::size_t(std::max(1.0f, std::floor((parentSize.x + spacing.x) / step.x))) : 1;
        column = index % perRow;
        row = index / perRow;
        break;
    }
    }
    // Measured from the parent's top-left corner with y pointing up, so rows go negative. In that
    // grid index 5 is column 1, row 1, with its centre at (160, -160).
    const glm::vec2 centre{float(column) * step.x + cellSize.x * 0.5f,
                           -(float(row) * step.y + cellSize.y * 0.5f)};
    return {{0.0f, 1.0f}, {0.5f, 0.5f}, centre, cellSize};
}

void LayoutGroup::registerType() {
    Registry::enumeration<LayoutKind>({"Grid", "Row", "Column"});
    Registry::add<LayoutGroup>("LayoutGroup")
        .field("layout", &LayoutGroup::layout)
        .field("cellSize", &LayoutGroup::cellSize)
        .field("spacing", &LayoutGroup::spacing)
        .field("columns", &LayoutGroup::columns)
        .check([](const LayoutGroup& g, std::vector<ContentCheck>& out) {
            // Written as a negated "in range" test so that NaN, which fails every comparison, is
            // reported too.
            if (!(g.cellSize.x > 0 && g.cellSize.y > 0 && g.cellSize.x <= 1e6f && g.cellSize.y <= 1e6f))
                out.push_back({"cellSize", fmt::format("cellSize must be above 0 and at most 1000000, found "
                                                       "[{}, {}]",
                                                       g.cellSize.x, g.cellSize.y)});
            if (!(g.spacing.x >= 0 && g.spacing.y >= 0 && g.spacing.x <= 1e6f && g.spacing.y <= 1e6f))
                out.push_back({"spacing", fmt::format("spacing must be 0 to 1000000, found [{}, {}]",
                                                      g.spacing.x, g.spacing.y)});
            if (g.columns < 0 || g.columns > 10000)
                out.push_back({"columns", fmt::format("columns must be 0 to 10000, found {}", g.columns)});
        });
}

} // namespace engine
