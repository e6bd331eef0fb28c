#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ItemCost.h"

#include <string>

// The saved selection of one store tab.
struct SaveItems {
    std::string tabName;
    ItemCost savedItems;

    static void describe(engine::Fields<SaveItems>& f) {
        f("tabName", &SaveItems::tabName)("savedItems", &SaveItems::savedItems);
    }
};
