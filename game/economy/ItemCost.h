#pragma once

#include "engine/content/AssetReference.h"
#include "engine/core/Fields.h"

#include <cstdint>
#include <string>
#include <string_view>

// A priced or earnable item of the economy asset, and the saved copy of a bought one. Records are matched
// by exact, case-sensitive equality of ID.
struct ItemCost {
    static constexpr std::string_view valueName = "ItemCost"; // as event-list messages name it

    std::string ID;                   // identity and display name
    bool OnceBuy = true;              // bought once, then owned for good
    std::int32_t Coin = 0;            // coin price, or coin amount of an earnable record
    std::int32_t Gem = 0;             // gem price, or gem amount
    bool AdUnlock = false;            // obtained by a rewarded ad instead of paying
    bool isBought = false;            // owned from the start
    engine::AssetReference ItemImage; // icon ("ItemsImage/Key"), or none
    engine::RecordColor ImageColor;   // tint of the icon

    static void describe(engine::Fields<ItemCost>& f) {
        f("ID", &ItemCost::ID)("OnceBuy", &ItemCost::OnceBuy)("Coin", &ItemCost::Coin)("Gem", &ItemCost::Gem)(
            "AdUnlock", &ItemCost::AdUnlock)("isBought", &ItemCost::isBought)(
            "ItemImage", &ItemCost::ItemImage)("ImageColor", &ItemCost::ImageColor);
    }
};
