#pragma once

#include "engine/content/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Entity;
}

// A bag panel: TotalSlots slots under InventorySlotsArea showing the saved bag ("BagData",
// {"BagItems":[{"Name":"A"},{"Name":""}]}, entry i is slot i, an empty name an empty slot). Tapping an icon
// takes its item out of the bag. Every change re-reads the saved text and sets only its own entry, so a
// change made meanwhile by another panel or by the inventory screen is kept; the panel re-reads the text
// each time it is enabled. Entries beyond the last slot stay in the text and are not shown.
//
// An item carries a panel with no slots: AddItem stores the name of the panel's object, which is also the
// icon's name under "ItemsImage/". Main thread only; every operation is safe from inside a button click.
class BagSystem : public engine::Component {
public:
    struct InventoryData {
        std::string Name;
        static void describe(engine::Fields<InventoryData>& f) { f("Name", &InventoryData::Name); }
    };
    struct Root {
        std::vector<InventoryData> BagItems;
        static void describe(engine::Fields<Root>& f) { f("BagItems", &Root::BagItems); }
    };

    std::int32_t TotalSlots = 0;                        // [Limit: >= 0]
    engine::ResourcePath InventorySlotPrefab;           // slot template
    engine::Ref<engine::Entity> InventorySlotsArea;     // container of the slots
    std::vector<engine::Ref<engine::Entity>> ItemSlots; // the created slots, index = bag position
    std::vector<engine::Ref<engine::Entity>> BagItems;  // kept for the content; nothing uses it
    engine::ResourcePath SlotItemPrefab;                // icon: a button with a child "Image"
    engine::TextAsset ReadInventroyJson;                // default "BagData" text; must be a bag record
    Root BagData;                                       // the live record, as last read or written

    // Puts this object's name into the first empty entry and saves, also when none is empty.
    void AddItem();
    // Empties entry SlotID (the list grows to reach it) and saves. [Limit: >= 0]
    void RemoveItem(int SlotID);
    // Destroys a tapped icon (at the end of the frame).
    void RemoveItemFormBag(engine::Entity& item);
    // Told the name of an item taken out of the bag; it has no effect.
    void LoadInventoryItem(const std::string& name);
    // Creation's steps: seed the saved text from the default, create the slots, read the record.
    void LoadTempData();
    void createItemsSlots();
    void decodeBagInventoryJson();
    // Saves the live record into its members of "BagData".
    void EncodeToJson();
    // Shows each named entry in its slot, stopping at a slot that still holds an icon.
    void LoadBagItems();

    // "BagSystem": the fields above but ItemSlots and BagData; AddItem, RemoveItem (int) and LoadBagItems
    // for content to bind. A default text that is not a bag record and a negative TotalSlots are content
    // faults.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;

    // The popup calls of the in-level variant; nothing here.
    virtual void added() {}
    virtual void removing() {}
    virtual const char* owner() const { return "BagSystem"; }
    virtual float slotScale() const { return 0.0f; }
    // Content faults of the variant, beside the shared ones.
    virtual void moreFaults(std::vector<engine::ContentCheck>&) const {}

    template <class T>
    static void registerFields(engine::ComponentType<T>& type, const char* defaultsField);
};
