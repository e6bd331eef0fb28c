/*
 * Builds the inventory screen's two grids from two saved records and writes each move back.
 * Enabling the screen throws away the old slots, makes new ones, reads the records and then has
 * the icons placed in the slots. Slots and icons carry the position and grid type that
 * Drop::onDrop later passes to UpdateSlot. Entry i of a record belongs to slot i, and loading and
 * saving both depend on that match.
 */
#include "game/player/InventorySystem.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/PrefKeys.h"
#include "game/player/Drag.h"
#include "game/player/Drop.h"
#include "game/player/ItemIcon.h"
#include "game/player/SavedRecord.h"
#include "game/player/SlotGrid.h"

#include <fmt/format.h>

namespace {
constexpr std::string_view Owner = "InventorySystem";

void clearArea(engine::Entity* area) {
    if (!area)
        return;
    // A copy of the list, so destroying children cannot disturb the loop.
    const std::vector<engine::Transform*> children = area->transform().children();
    for (engine::Transform* child : children)
        engine::World::get().destroy(child->entity());
}

// Works on either record's list, since both entry types have a Name. Naming position 5 in a list
// of 2 grows it to 6, with default entries at 2 to 4. Position must not be negative: the cast
// would make it huge, which is why UpdateSlot checks first.
template <class List>
void setName(List& list, int Position, const std::string& name) {
    if (std::size_t(Position) >= list.size())
        list.resize(std::size_t(Position) + 1);
    list[std::size_t(Position)].Name = name;
}
} // namespace

void InventorySystem::onEnable() {
    clearArea(ItemSlotArea.get());
    clearArea(BagSlotArea.get());
    // Both lists are filled in slot order, so leftovers from an earlier enable would shift the new
    // slots.
    InventoryItemSlots.clear();
    BagItemSlots.clear();
    for (int Pos = 0; Pos < TotalSlots; ++Pos)
        createItemsSlots(Pos);
    for (int Pos = 0; Pos < BagSlots; ++Pos)
        createBagItemsSlots(Pos);
    LoadInventoryTempData();
    DecodeInventoryToJson();
    LoadInventoryItems();
    LoadBagTempData();
    DecodeBagToJson();
    LoadBagItems();
}

void InventorySystem::createSlot(engine::Entity* area, std::vector<engine::Ref<engine::Entity>>& slots,
                                 int Pos, SlotType type) {
    if (!area)
        return;
    engine::Content::Result made = engine::Content::instantiate(InventorySlotPrefab.path, area);
    // A prefab that cannot be made gives one error line per fault and adds no slot to the list.
    if (!made.ok()) {
        for (const auto& fault : made.faults)
            engine::Log::error(fmt::format("{}: InventorySlotPrefab: {}", Owner, fault.text()));
        return;
    }
    engine::Entity& slot = *made.roots.front();
    SlotGrid::place(slot, Pos, *area);
    slots.emplace_back(slot);
    if (Drop* drop = slot.getComponent<Drop>()) {
        // These values replace the prefab's: onDrop saves by position and type, and refuses when
        // filled.
        drop->SlotPosition = Pos;
        drop->currentSlotType = type;
        drop->filled = false;
    }
}

void InventorySystem::createItemsSlots(int Pos) {
    createSlot(ItemSlotArea.get(), InventoryItemSlots, Pos, SlotType::Inventory);
}

void InventorySystem::createBagItemsSlots(int Pos) {
    createSlot(BagSlotArea.get(), BagItemSlots, Pos, SlotType::Bag);
}

// Reading seeds a text without the record's members from the default, so the two steps are one.
void InventorySystem::LoadInventoryTempData() {
    DecodeInventoryToJson();
}

void InventorySystem::DecodeInventoryToJson() {
    // Replaces the whole record in memory, so a change not yet saved is lost; UpdateSlot therefore
    // reads first and edits after.
    InventoryData = SavedRecord::read<InventoryRoot>(playerPref::InventoryData, PrefKeys::InventoryData,
                                                     ReadInventoryJson, Owner);
}

void InventorySystem::LoadBagTempData() {
    DecodeBagToJson();
}

void InventorySystem::DecodeBagToJson() {
    BagData = SavedRecord::read<BagSystem::Root>(playerPref::BagData, PrefKeys::BagData, ReadBagJson, Owner);
}

void InventorySystem::loadItems(const std::vector<std::string>& names,
                                std::vector<engine::Ref<engine::Entity>>& slots,
                                const engine::ResourcePath& prefab, SlotType type) {
    ItemIcon::fill(names, slots, prefab, 1.0f, Owner,
                   [type](engine::Entity& slot, engine::Entity& icon, int i) {
                       // Links both ways: filled makes the slot refuse other icons, and the icon's
                       // drop lets onBeginDrag free it again. The position and type name the
                       // source entry that onDrop clears.
                       Drop* drop = slot.getComponent<Drop>();
                       if (drop)
                           drop->filled = true;
                       if (Drag* drag = icon.getComponent<Drag>()) {
                           drag->drop = drop ? engine::Ref<Drop>(*drop) : engine::Ref<Drop>();
                           drag->SlotPosition = i;
                           drag->currentSlotType = type;
                       }
                   });
}

void InventorySystem::LoadInventoryItems() {
    std::vector<std::string> names;
    // Empty names are passed on too: for "A", "", "B" the last must stay at index 2.
    for (const InventoryItems& item : InventoryData.Inventory)
        names.push_back(item.Name);
    loadItems(names, InventoryItemSlots, InventoryItemPrefab, SlotType::Inventory);
}

void InventorySystem::LoadBagItems() {
    std::vector<std::string> names;
    for (const BagSystem::InventoryData& item : BagData.BagItems)
        names.push_back(item.Name);
    loadItems(names, BagItemSlots, SlotItemPrefab, SlotType::Bag);
}

// Saves one entry of one grid; an empty name clears it. Moving A from inventory slot 2 to bag slot
// 0 takes two calls, (Inventory, 2, "") and (Bag, 0, "A"), each reading, changing and writing its
// own record. A type that is neither grid changes nothing.
void InventorySystem::UpdateSlot(int Type, int Position, const std::string& name) {
    if (Position < 0) {
        engine::Log::error(fmt::format("{}: no slot {}", Owner, Position));
        return;
    }
    // The saved text may have changed since the screen opened (the in-level bag, a purchase): only this
    // entry changes.
    if (Type == int(SlotType::Bag)) {
        DecodeBagToJson();
        setName(BagData.BagItems, Position, name);
        EncodeBagToJsonAndSave();
    } else if (Type == int(SlotType::Inventory)) {
        DecodeInventoryToJson();
        setName(InventoryData.Inventory, Position, name);
        EncodeInventoryToJsonAndSave();
    }
}

void InventorySystem::EncodeInventoryToJsonAndSave() {
    SavedRecord::write(playerPref::InventoryData, PrefKeys::InventoryData, InventoryData);
}

void InventorySystem::EncodeBagToJsonAndSave() {
    SavedRecord::write(playerPref::BagData, PrefKeys::BagData, BagData);
}

void InventorySystem::registerType() {
    engine::Registry::add<InventorySystem>("InventorySystem")
        .field("TotalSlots", &InventorySystem::TotalSlots)
        .field("ReadInventoryJson", &InventorySystem::ReadInventoryJson)
        .field("ReadBagJson", &InventorySystem::ReadBagJson)
        .field("SlotItemPrefab", &InventorySystem::SlotItemPrefab)
        .field("ItemSlotArea", &InventorySystem::ItemSlotArea)
        .field("BagSlotArea", &InventorySystem::BagSlotArea)
        .field("InventorySlotPrefab", &InventorySystem::InventorySlotPrefab)
        .field("InventoryItemPrefab", &InventorySystem::InventoryItemPrefab)
        .check([](const InventorySystem& s, std::vector<engine::ContentCheck>& faults) {
            // A negative count would leave the item grid without slots, because the loop in
            // onEnable would not run.
            if (s.TotalSlots < 0)
                faults.push_back({"TotalSlots", fmt::format("must be 0 or more, not {}", s.TotalSlots)});
            // The result of the check is the fault text itself; an empty one means no fault.
            if (std::string f = SavedRecord::check<InventoryRoot>(s.ReadInventoryJson); !f.empty())
                faults.push_back({"ReadInventoryJson", std::move(f)});
            if (std::string f = SavedRecord::check<BagSystem::Root>(s.ReadBagJson); !f.empty())
                faults.push_back({"ReadBagJson", std::move(f)});
        });
}
