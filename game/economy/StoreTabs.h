#pragma once

#include "engine/content/AssetReference.h"
#include "engine/core/Fields.h"
#include "game/economy/ItemCost.h"

#include <string>
#include <vector>

// One tab of a store.
struct StoreTabs {
    std::string TabName;              // also the tab button's name and the key of the tab's saved selection
    engine::AssetReference ItemImage; // the tab icon
    std::vector<ItemCost> Items;      // in display order

    static void describe(engine::Fields<StoreTabs>& f) {
        f("TabName", &StoreTabs::TabName)("ItemImage", &StoreTabs::ItemImage)("Items", &StoreTabs::Items);
    }
};
