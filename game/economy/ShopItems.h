/*
 * Holds one shop entry as three strings; Price is text too, so arithmetic needs a conversion
 * first.
 */
#pragma once

#include "engine/core/Fields.h"

#include <string>

// One entry of the shop database.
struct ShopItems {
    std::string Name;
    std::string Price;
    std::string Type;

    static void describe(engine::Fields<ShopItems>& f) {
        f("Name", &ShopItems::Name)("Price", &ShopItems::Price)("Type", &ShopItems::Type);
    }
};
