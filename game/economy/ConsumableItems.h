#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ItemCost.h"
#include "game/economy/StoreTabs.h"

#include <vector>

// What can be spent on.
struct ConsumableItems {
    ItemCost UnlockLevel;                        // Coin: the price of unlocking a level
    std::vector<StoreTabs> StoreItem;            // tabs of the main store; tab 0 also lists required items
    std::vector<StoreTabs> PlayerSelectionItems; // tabs of the character store

    static void describe(engine::Fields<ConsumableItems>& f) {
        f("UnlockLevel", &ConsumableItems::UnlockLevel)("StoreItem", &ConsumableItems::StoreItem)(
            "PlayerSelectionItems", &ConsumableItems::PlayerSelectionItems);
    }
};
