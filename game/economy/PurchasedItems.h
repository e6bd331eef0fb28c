#pragma once

#include "engine/core/Fields.h"
#include "game/economy/SaveItems.h"

#include <vector>

// The saved selections of the store tabs ("PlayerSelection"): one entry per tab, at the tab's index.
struct PurchasedItems {
    std::vector<SaveItems> PurchasedSave;

    static void describe(engine::Fields<PurchasedItems>& f) {
        f("PurchasedSave", &PurchasedItems::PurchasedSave);
    }
};
