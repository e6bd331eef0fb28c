#pragma once

#include "engine/core/Fields.h"
#include "game/economy/EconomySystemStats.h"
#include "game/economy/LevelsRequrmentItem.h"
#include "game/economy/ModeUnlockOnLevel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The economy asset (content/Economy/Economy.json): read-only at run time apart from
// EconomyData.earnableItems.DoubleReward.Coin, which each variable grant overwrites. Shared by every holder.
struct StoreItemsScriptableObject {
    std::int32_t CoinDefaultValue = 10; // coin balance while none is stored
    std::int32_t GemDefaultValue = 10;  // gem balance while none is stored
    EconomySystemStats EconomyData;
    // By level index; empty: no level has requirements. Non-empty: an entry for every level played.
    std::vector<LevelsRequrmentItem> LevelsStoreRequrmentItems;
    // By level index: the mode that unlocks when play reaches that level.
    std::vector<ModeUnlockOnLevel> ModeUnlockLevels;

    static void describe(engine::Fields<StoreItemsScriptableObject>& f) {
        f("CoinDefaultValue", &StoreItemsScriptableObject::CoinDefaultValue)(
            "GemDefaultValue", &StoreItemsScriptableObject::GemDefaultValue)(
            "EconomyData", &StoreItemsScriptableObject::EconomyData)(
            "LevelsStoreRequrmentItems", &StoreItemsScriptableObject::LevelsStoreRequrmentItems)(
            "ModeUnlockLevels", &StoreItemsScriptableObject::ModeUnlockLevels);
    }

    // What `stealth validate` asks of the asset beyond its shape: a LevelComplete entry and a mode-unlock
    // entry for each of the `levels` levels, a requirement entry for each when the list is not empty, and
    // every required ID in the main store's first tab. `fault` gets the JSON pointer and the message.
    static void check(const StoreItemsScriptableObject& asset, int levels,
                      const std::function<void(std::string pointer, std::string message)>& fault);
};
