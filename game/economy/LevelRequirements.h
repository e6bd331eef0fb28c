#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

// The level-requirement popup: compares the store items a level requires (the economy asset's
// LevelsStoreRequrmentItems, by level index) with the bought ones. When nothing is missing it closes the
// popup and starts the level; otherwise it lists the missing items as cells under ItemPanelArea and stays
// open, with BuyTheseItems leading to the store.
//
// Bad input: a level index past the end of a non-empty requirement list has no requirements, and a
// required ID that the main store's first tab does not list gets a cell with its ID and no picture (still
// blocked); each gives one error line naming the field and the index.
//
// Trace (kind "economy"): "requirement <level index> ok" or "requirement <level index> blocked <ids>"
// (the missing IDs joined by ","). Safe from inside any button click.
class LevelRequirements : public engine::Component {
public:
    // The cell template; children "name" (Text), "Image" (Image), "Price", "Ad", "GemIcon", "CoinIcon".
    engine::ResourcePath StoreItemPrefab;
    engine::Ref<engine::Entity> ItemPanelArea; // container of the missing-item cells
    engine::Ref<engine::Button> BuyTheseItems; // leads to the store

    // Level index `Level`'s requirements: starts the level or lists what is missing (see above).
    void CheckRequriments(int Level);
    // What BuyTheseItems does: from a level scene the menu scene with the store open; in the menu scene the
    // store, with the back button returning to the character screen.
    void BuyItems();

    // "LevelRequirements": the fields above; CheckRequriments (int) as an operation content may bind. Also
    // fills in the UI manager's RequirementCheck.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void addCell(const std::string& id, int level);

    engine::Button::ListenerId listener_ = 0;
};
