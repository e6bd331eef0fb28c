#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ShopItems.h"

#include <string>
#include <vector>

// The shop database (a text asset holding this record as JSON).
struct ShopRoot {
    std::vector<::ShopItems> ShopItems;
    std::string version;

    static void describe(engine::Fields<ShopRoot>& f) {
        f("ShopItems", &ShopRoot::ShopItems)("version", &ShopRoot::version);
    }
};
