/*
 * Places one slot in a top-down grid, each full row centred across the area.
 */
#include "game/player/SlotGrid.h"

#include "engine/core/Entity.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

void SlotGrid::place(engine::Entity& slot, int index, const engine::Entity& area) {
    auto* rect = slot.getComponent<engine::UiRect>();
    const auto* box = area.getComponent<engine::UiRect>();
    if (!rect || !box || index < 0)
        return;
    const glm::vec2 size = rect->size();
    // The negated form refuses NaN sizes too and keeps the division below from dividing by zero.
    if (!(size.x > 0.0f && size.y > 0.0f))
        return;
    const int columns = std::max(1, int(std::floor(box->size().x / size.x)));
    const int row = index / columns;
    const int column = index % columns;
    rect->setAnchor({0.5f, 1.0f});
    rect->setPivot({0.5f, 1.0f});
    // Slot width 100 in an area 450 wide gives 4 columns; index 5 is row 1, column 1, so x = (1 +
    // 0.5 - 2) * 100 = -50 and y is one slot height down.
    rect->setPosition({(float(column) + 0.5f - float(columns) / 2.0f) * size.x, -float(row) * size.y});
}
