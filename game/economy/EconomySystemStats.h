/*
 * Joins the earnable and the consumable items in one record and names both for the field reader,
 * so content keys match the member names.
 */
#pragma once

#include "engine/core/Fields.h"
#include "game/economy/ConsumableItems.h"
#include "game/economy/EarnableItems.h"

struct EconomySystemStats {
    EarnableItems earnableItems;
    ConsumableItems consumableItems;

    static void describe(engine::Fields<EconomySystemStats>& f) {
        f("earnableItems", &EconomySystemStats::earnableItems)("consumableItems",
                                                               &EconomySystemStats::consumableItems);
    }
};
