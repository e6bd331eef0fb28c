/*
 * Keeps item names in the saved bag text and shows them as icons in created slots. Creation seeds
 * the record, builds the slots and reads the record; each enabling fills the slots. A change reads
 * the text into BagData, alters one entry and writes it back. Tapping an icon empties its entry,
 * then destroys the icon. A derived type reuses this and supplies its own scale, popup calls and
 * content checks through virtual hooks.
 */
#include "game/player/BagSystem.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRect.h"
#include "game/flow/PrefKeys.h"
#include "game/player/InGameInventorySystem.h"
#include "game/player/ItemIcon.h"
#include "game/player/SavedRecord.h"
#include "game/player/SlotGrid.h"

#include <fmt/format.h>

void BagSystem::onCreate() {
    LoadTempData();
    createItemsSlots();
    decodeBagInventoryJson();
}

void BagSystem::onEnable() {
    LoadBagItems();
}

void BagSystem::LoadTempData() {
    // Seeds the default when the text holds no bag: reading does it.
    BagData = SavedRecord::read<Root>(playerPref::BagData, PrefKeys::BagData, ReadInventroyJson, owner());
}

void BagSystem::createItemsSlots() {
    // A panel without a slot area stays slotless, yet AddItem still works because it uses only the
    // record.
    engine::Entity* area = InventorySlotsArea.get();
    if (!area)
        return;
    for (std::int32_t i = 0; i < TotalSlots; ++i) {
        engine::Content::Result made = engine::Content::instantiate(InventorySlotPrefab.path, area);
        if (!made.ok()) {
            for (const auto& fault : made.faults)
                engine::Log::error(
                    fmt::format("{} {}: InventorySlotPrefab: {}", owner(), entity().path(), fault.text()));
            // Stops instead of skipping one slot: a gap would make later ItemSlots indexes differ
            // from their bag positions.
            return;
        }
        engine::Entity& slot = *made.roots.front();
        // The base slotScale gives 0, which keeps the template's own scale.
        if (const float scale = slotScale(); scale > 0.0f)
            slot.transform().setLocalScale(glm::vec3(scale));
        SlotGrid::place(slot, i, *area);
        ItemSlots.emplace_back(slot);
    }
}

void BagSystem::decodeBagInventoryJson() {
    BagData = SavedRecord::read<Root>(playerPref::BagData, PrefKeys::BagData, ReadInventroyJson, owner());
}

void BagSystem::EncodeToJson() {
    SavedRecord::write(playerPref::BagData, PrefKeys::BagData, BagData);
}

void BagSystem::AddItem() {
    decodeBagInventoryJson();
    for (InventoryData& entry : BagData.BagItems)
        if (entry.Name.empty()) {
            // The first gap is filled: with entries A, empty, C the name goes into entry 1 and C
            // keeps its place.
            entry.Name = entity().name();
            break;
        }
    EncodeToJson();
    added();
}

void BagSystem::RemoveItem(int SlotID) {
    // Caught before the casts below, where -1 would become a huge size.
    if (SlotID < 0) {
        engine::Log::error(fmt::format("{} {}: no bag slot {}", owner(), entity().path(), SlotID));
        return;
    }
    decodeBagInventoryJson();
    // SlotID 5 with three entries grows the list to six, the new ones with empty names.
    if (std::size_t(SlotID) >= BagData.BagItems.size())
        BagData.BagItems.resize(std::size_t(SlotID) + 1);
    // Clearing the name, not erasing the entry, keeps every later item in its own slot.
    BagData.BagItems[std::size_t(SlotID)].Name.clear();
    EncodeToJson();
}

void BagSystem::RemoveItemFormBag(engine::Entity& item) {
    removing();
    engine::World::get().destroy(item);
}

void BagSystem::LoadInventoryItem(const std::string&) {}

void BagSystem::LoadBagItems() {
    decodeBagInventoryJson();
    // Empty names are copied too, so position i in this list remains slot i.
    std::vector<std::string> names;
    for (const InventoryData& entry : BagData.BagItems)
        names.push_back(entry.Name);
    // A click handler may run after the panel is gone, so it holds handles and checks them at each
    // tap.
    engine::Ref<BagSystem> self(*this);
    ItemIcon::fill(names, ItemSlots, SlotItemPrefab, slotScale(), owner(),
                   [self](engine::Entity&, engine::Entity& icon, int position) {
                       auto* button = icon.getComponent<engine::Button>();
                       if (!button)
                           return;
                       // Drops listeners the icon came with, leaving the one added below as its
                       // only handler.
                       button->removeAllListeners();
                       engine::Ref<engine::Entity> tapped(icon);
                       button->addListener([self, tapped, position] {
                           BagSystem* bag = self.get();
                           engine::Entity* item = tapped.get();
                           if (!bag || !item)
                               return;
                           // The name is read and the entry cleared before the icon is destroyed.
                           // `position` is the index captured at fill time, and it stays valid
                           // because removal does not shift entries.
                           bag->LoadInventoryItem(item->name());
                           bag->RemoveItem(position);
                           bag->RemoveItemFormBag(*item);
                       });
                   });
}

// Shared by both bag types. Pointers to members inherited from BagSystem are typed to BagSystem,
// so each is cast to a pointer into T, the type being registered. `defaultsField` is the name
// under which content sets ReadInventroyJson.
template <class T>
void BagSystem::registerFields(engine::ComponentType<T>& type, const char* defaultsField) {
    type.field("TotalSlots", static_cast<std::int32_t T::*>(&T::TotalSlots))
        .field("InventorySlotPrefab", static_cast<engine::ResourcePath T::*>(&T::InventorySlotPrefab))
        .field("InventorySlotsArea", static_cast<engine::Ref<engine::Entity> T::*>(&T::InventorySlotsArea))
        .field("BagItems", static_cast<std::vector<engine::Ref<engine::Entity>> T::*>(&T::BagItems))
        .field("SlotItemPrefab", static_cast<engine::ResourcePath T::*>(&T::SlotItemPrefab))
        .field(defaultsField, static_cast<engine::TextAsset T::*>(&T::ReadInventroyJson))
        .operation("AddItem", &T::AddItem)
        .operation("RemoveItem", &T::RemoveItem)
        .operation("LoadBagItems", &T::LoadBagItems)
        .check([defaultsField](const T& bag, std::vector<engine::ContentCheck>& faults) {
            if (bag.TotalSlots < 0)
                faults.push_back({"TotalSlots", fmt::format("must be 0 or more, not {}", bag.TotalSlots)});
            if (std::string fault = SavedRecord::check<Root>(bag.ReadInventroyJson); !fault.empty())
                faults.push_back({defaultsField, std::move(fault)});
            // Called through the base because moreFaults is protected: access is checked on the
            // static type, and virtual dispatch still reaches the variant's own version.
            static_cast<const BagSystem&>(bag).moreFaults(faults);
        });
}

// The template body is visible only in this file, so both types it serves are instantiated here;
// another type needs its own line.
template void BagSystem::registerFields(engine::ComponentType<BagSystem>&, const char*);
template void BagSystem::registerFields(engine::ComponentType<InGameInventorySystem>&, const char*);

void BagSystem::registerType() {
    auto type = engine::Registry::add<BagSystem>("BagSystem");
    registerFields(type, "ReadInventroyJson");
}
