#pragma once

#include "engine/core/Fields.h"

#include <string>

// One inventory slot's entry: the item's name (also its icon's name), empty for an empty slot.
struct InventoryItems {
    std::string Name;
    static void describe(engine::Fields<InventoryItems>& f) { f("Name", &InventoryItems::Name); }
};
