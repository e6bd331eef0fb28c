/*
 * Compares the economy asset's per-level lists with the level count, then looks up required item
 * IDs in the main store's first tab. Faults go out through the callback as they are found and
 * nothing stops early, so one run can report several problems. The asset is not changed.
 */
#include "game/economy/StoreItemsScriptableObject.h"

#include <fmt/format.h>

void StoreItemsScriptableObject::check(const StoreItemsScriptableObject& asset, int levels,
                                       const std::function<void(std::string, std::string)>& fault) {
    // levels must not be negative: the cast would turn -1 into a huge count.
    const auto count = std::size_t(levels);
    const auto& rewards = asset.EconomyData.earnableItems.LevelComplete;
    // Entries count from 0, so the size is also the first missing index: with 3 entries for 5
    // levels, entry 3 is named.
    if (rewards.size() < count)
        fault("/EconomyData/earnableItems/LevelComplete",
              fmt::format("{} entries; every one of the {} levels needs its reward (entry {} is missing)",
                          rewards.size(), levels, rewards.size()));
    if (asset.ModeUnlockLevels.size() < count)
        fault("/ModeUnlockLevels",
              fmt::format("{} entries; every one of the {} levels needs one (MainMenu: no "
                          "unlock; entry {} is missing)",
                          asset.ModeUnlockLevels.size(), levels, asset.ModeUnlockLevels.size()));
    const auto& requirements = asset.LevelsStoreRequrmentItems;
    if (!requirements.empty() && requirements.size() < count)
        fault(
            "/LevelsStoreRequrmentItems",
            fmt::format("{} entries; a non-empty list needs one for every one of the {} levels (entry {} is "
                        "missing)",
                        requirements.size(), levels, requirements.size()));
    const auto& tabs = asset.EconomyData.consumableItems.StoreItem;
    for (std::size_t level = 0; level < requirements.size(); ++level) {
        const auto& ids = requirements[level].RequriedItems;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            bool listed = false;
            // Without tabs, listed stays false and each required ID is a fault.
            if (!tabs.empty())
                for (const ItemCost& item : tabs.front().Items)
                    listed = listed || item.ID == ids[i];
            if (!listed)
                fault(fmt::format("/LevelsStoreRequrmentItems/{}/RequriedItems/{}", level, i),
                      fmt::format("required item \"{}\" is not in the main store's first tab "
                                  "(/EconomyData/consumableItems/StoreItem/0/Items)",
                                  ids[i]));
        }
    }
}
