#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/economy/CharacterChange.h"
#include "game/economy/ItemCost.h"
#include "game/economy/SaveItems.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/economy/StoreTabs.h"

#include <string>
#include <vector>

// How store selections dress a character model: which of its parts are shown and which texture a material
// uses. The behaviour shared by CharacterStore and AnimStore, which differ only in the objects content
// wires to them.
//
// Enabled with isPlayer set, it reads "PlayerSelection" and applies every saved tab in order; with no key
// it changes nothing, and a text that does not parse gives one error line, applies nothing and is left as
// it is. A copy without isPlayer does nothing when enabled.
//
// Trace: "look <path> on|off" for each object Change shows or hides (its net change over one call: an
// object hidden and shown again in the same call is no row); materials trace their own retextures
// ("render material <name> texture <tex>"). Main thread only; Change is safe from inside any event list,
// and the hooks of an object it shows or hides may change anything, bodyObjects included (each entry is
// applied from a copy taken before its first show or hide).
class StoreLook : public engine::Component {
public:
    engine::DataAsset<StoreItemsScriptableObject> Items; // the economy asset
    std::vector<CharacterChange> bodyObjects;            // one entry per store tab
    std::vector<SaveItems> SelectedItems;                // the last saved selection read
    bool isPlayer = false;
    std::vector<StoreTabs> allItemsTab; // the asset's character store tabs, copied when created; not read

    // Applies one item of one tab: every entry whose ID is CurrentTabName ("Bags" excepted), in order,
    // hides DisableThis, shows EnableThis, hides every item object, then shows (and retextures for) each
    // detail whose ID is SelectedItem.ID. A detail that would retexture a material it does not have, or
    // copy a texture from no MaterialObject, gives one error line and skips that retexture.
    void Change(const std::string& CurrentTabName, const ItemCost& SelectedItem);

protected:
    void onCreate() override;
    void onEnable() override;

    // The content fields shared by both store looks: Items, bodyObjects, isPlayer; and the check that every
    // detail's retexture has what it needs.
    template <class T>
    static engine::ComponentType<T>& describeLook(engine::ComponentType<T>& type) {
        return type.field("Items", static_cast<engine::DataAsset<StoreItemsScriptableObject> T::*>(&T::Items))
            .field("bodyObjects", static_cast<std::vector<CharacterChange> T::*>(&T::bodyObjects))
            .field("isPlayer", static_cast<bool T::*>(&T::isPlayer))
            .operation("Change", static_cast<void (T::*)(const std::string&, const ItemCost&)>(&T::Change))
            .check(
                [](const T& look, std::vector<engine::ContentCheck>& faults) { look.checkDetails(faults); });
    }

private:
    void checkDetails(std::vector<engine::ContentCheck>& faults) const;
    std::string who() const; // "<type> <path>", for error lines
};
