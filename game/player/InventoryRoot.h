#pragma once

#include "engine/core/Fields.h"
#include "game/player/InventoryItems.h"

#include <vector>

// The saved inventory, its members of "InventoryData": {"Inventory":[{"Name":"A"},{"Name":""}]}; entry i
// is slot i.
struct InventoryRoot {
    std::vector<InventoryItems> Inventory;
    static void describe(engine::Fields<InventoryRoot>& f) { f("Inventory", &InventoryRoot::Inventory); }
};
