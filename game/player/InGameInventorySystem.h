#pragma once

#include "game/player/BagSystem.h"

// The in-level bag panel, on the Bag popup; also the bag component every storable item of a level
// carries (no slots, its object named after the item's icon). As BagSystem, and: AddItem opens the bag
// popup (UIManager.ShowInventoryBagPopup, back to the HUD 2 s later), also when the bag is full; a tapped
// icon first asks UIManager.HideInventoryBagWithDelay. Its default text field is "ReadBagJson"; slots and
// icons get scale 1. Main thread only; safe from inside a button click or the kit's store action.
class InGameInventorySystem : public BagSystem {
public:
    using BagItem = BagSystem::InventoryData;
    using Root = BagSystem::Root;

    // The same as AddItem (the kit calls it for an aimed inventory-type object).
    void AddCurrentlyInteractedItem();

    // The kit's store hooks: the stored object's own InGameInventorySystem takes the item; an object
    // without one goes to the kit's inventory only, with one log line. Installed once at registration.
    static void installKitHooks();

    // "InGameInventorySystem": BagSystem's fields with ReadBagJson for the default text; AddItem,
    // AddCurrentlyInteractedItem, RemoveItem (int), LoadBagItems. An item's component (no slots) whose
    // object name has no picture under "ItemsImage/" is a content fault.
    static void registerType();

protected:
    void added() override;
    void removing() override;
    const char* owner() const override { return "InGameInventorySystem"; }
    float slotScale() const override { return 1.0f; }
    void moreFaults(std::vector<engine::ContentCheck>& faults) const override;
};
