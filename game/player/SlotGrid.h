#pragma once

namespace engine {
class Entity;
}

// Lays the slots of a panel out in rows, as a grid container would: slot `index` of `area` goes to row
// index / columns, column index % columns, from the area's top centre, where columns is how many slots
// fit across the area (at least 1). Slots or an area without a UiRect are left where they are.
class SlotGrid {
public:
    SlotGrid() = delete;
    static void place(engine::Entity& slot, int index, const engine::Entity& area);
};
