#pragma once

#include "engine/content/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/player/BagSystem.h"
#include "game/player/InventoryRoot.h"
#include "game/player/SlotType.h"

#include <cstdint>
#include <string>
#include <vector>

// The inventory screen: TotalSlots inventory slots and four bag slots, rebuilt from the saved texts each
// time it is enabled (the inventory's members of "InventoryData", the bag's "BagData"; a text without its
// record's members first gets the default's). Icons move by drag and drop (Drag, Drop); each move saves
// the source record, then the target. Entries beyond a grid's last slot stay in the text, not shown.
// Main thread only; every operation is safe from inside the pointer dispatcher's calls.
class InventorySystem : public engine::Component {
public:
    static constexpr int BagSlots = 4;

    std::int32_t TotalSlots = 0;                                 // [Limit: >= 0]
    std::vector<engine::Ref<engine::Entity>> InventoryItemSlots; // created slots, index = position
    std::vector<engine::Ref<engine::Entity>> BagItemSlots;       // created slots, index = position
    engine::TextAsset ReadInventoryJson;                         // default inventory text
    engine::TextAsset ReadBagJson;                               // default bag text
    InventoryRoot InventoryData;                                 // the live inventory record
    engine::ResourcePath SlotItemPrefab;                         // bag icon template
    engine::Ref<engine::Entity> ItemSlotArea;                    // inventory grid
    engine::Ref<engine::Entity> BagSlotArea;                     // bag grid
    engine::ResourcePath InventorySlotPrefab;                    // slot template, with a Drop
    engine::ResourcePath InventoryItemPrefab;                    // inventory icon, with a Drag and "Image"
    BagSystem::Root BagData;                                     // the live bag record

    // Writes one entry's name into the record of grid Type (0 inventory, 1 bag; others nothing), the list
    // growing to reach Position, and saves that record. [Limit: Position >= 0]
    void UpdateSlot(int Type, int Position, const std::string& name);

    void createItemsSlots(int Pos);
    void createBagItemsSlots(int Pos);
    void LoadInventoryTempData();
    void DecodeInventoryToJson();
    void LoadInventoryItems();
    void LoadBagTempData();
    void DecodeBagToJson();
    void LoadBagItems();
    void EncodeInventoryToJsonAndSave();
    void EncodeBagToJsonAndSave();

    // "InventorySystem": the fields above but the slot lists and live records. Default texts that are not
    // their records and a negative TotalSlots are content faults.
    static void registerType();

protected:
    void onEnable() override;

private:
    void createSlot(engine::Entity* area, std::vector<engine::Ref<engine::Entity>>& slots, int Pos,
                    SlotType type);
    void loadItems(const std::vector<std::string>& names, std::vector<engine::Ref<engine::Entity>>& slots,
                   const engine::ResourcePath& prefab, SlotType type);
};
