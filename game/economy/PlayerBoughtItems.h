#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ItemCost.h"

#include <vector>

// The bought-items record: copies of the items bought, in order of purchase. Saved as JSON in the
// "InventoryData" slot of the saved-data cache.
struct PlayerBoughtItems {
    std::vector<ItemCost> StoreItem;            // bought in the main store
    std::vector<ItemCost> PlayerSelectionItems; // bought in the character store

    // A fresh record: two empty lists.
    static PlayerBoughtItems Init() { return {}; }
    // Whether StoreItem holds an item with exactly this ID.
    bool ownsStoreItem(const std::string& id) const {
        for (const ItemCost& item : StoreItem)
            if (item.ID == id)
                return true;
        return false;
    }

    static void describe(engine::Fields<PlayerBoughtItems>& f) {
        f("StoreItem", &PlayerBoughtItems::StoreItem)("PlayerSelectionItems",
                                                      &PlayerBoughtItems::PlayerSelectionItems);
    }
};
