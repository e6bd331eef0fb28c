#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/economy/ItemCost.h"
#include "game/economy/SaveItems.h"
#include "game/economy/StoreTabs.h"

#include <cstdint>
#include <string>
#include <vector>

// A store screen: a tab column (LeftTab), the shown tab's item cells (RightTab) and, on the main store,
// the owned row (OwnTab). `Store` makes it the main store (the economy asset's StoreItem tabs, prices on
// the cells, bought items moved to the owned row); `PlayerStore` the character store (PlayerSelectionItems,
// a tap previews the item through UseItemAction and the action bar BuyButton / AdButton / SelectButton
// sells it). Content sets exactly one of the two.
//
// Cells: bought main-store items get none; an item is owned when isBought or bought in the character
// store; AdUnlock items sell by ad only, items with Gem > 0 for gems only, the rest for coins. A purchase
// tests the balance when the cell (or BuyButton) is tapped and again at Yes: short at Yes gives the same
// "You dont have enough ..." message and buys nothing. An ad purchase takes the item and its tab as they
// are at Yes; when the ad pays after the screen is gone or hidden it still records the purchase and skips
// the rebuild.
//
// Selections ("PlayerSelection", JSON of PurchasedItems) are shared by both screens: the record keeps one
// entry per tab name, each screen finds its tabs' entries by name and adds a tab's first item when it has
// none (a tab without items gets no entry), so neither screen overwrites the other's. SaveItemsArray
// holds this screen's entries by tab index (an empty tabName where a tab has none). A saved text that does
// not parse: one error line, the first items are used and nothing is written until an item is used.
//
// Trace (kind "store"): "grid <screen path> <tab> <cells>" when a tab's cells are built, "buy <ID>
// coin|gem|ad <price>" when a purchase is recorded, "use <tab> <ID>" when a selection is saved, "preview
// <tab> <ID>" when the character store shows an unowned item, "restore <tab> <ID>" for each saved selection
// raised again on a tab switch. Safe from inside any click, message answer or ad grant.
class StoreUIManager : public engine::Component {
public:
    engine::ResourcePath TabPrefab;        // tab button; children "Image", "Lock"
    engine::ResourcePath StoreItemPrefab;  // main-store cell; "name", "Image", "Price", "Ad", "GemIcon",
                                           // "CoinIcon"; a Button and a UiOutline on its root
    engine::ResourcePath PlayerItemPrefab; // character-store and owned-row cell, as above
    bool Store = false;
    bool PlayerStore = false;
    engine::Ref<engine::Entity> LeftTab;
    engine::Ref<engine::Entity> RightTab;
    engine::Ref<engine::Entity> OwnTab;
    ItemCost selectedItem;                 // the last tapped item
    std::string currentStoreTabs;          // name of the shown tab
    std::int32_t selectedTab = 0;          // index of the shown tab
    std::string seletedTabID;              // kept for the content; nothing reads it
    engine::Ref<engine::Button> BuyButton; // children "Price", "GemIcon", "CoinIcon"
    engine::Ref<engine::Button> SelectButton;
    engine::Ref<engine::Button> AdButton;
    // Raised with (tab name, item) when an item is used or previewed, and for every saved selection on a
    // tab switch.
    engine::EventList UseItemAction = engine::EventList::raising<std::string, ItemCost>();
    engine::EventList ResetSelection; // kept for the content; never raised
    std::vector<StoreTabs> currentStoreTab;
    std::vector<SaveItems> SaveItemsArray;
    std::int32_t itemPrice = 0;

    // Reloads the bought-items record, then rebuilds the screen.
    void Refresh();
    void LoadShopItems(const std::vector<StoreTabs>& StoreTab);
    // Builds the grid of one tab (only `tabItems` is used).
    void RightTabItem(const std::vector<ItemCost>& tabItems, const std::string& tabName, int tabID);
    // A tap on an unowned cell; `gem` for gem-priced cells.
    void OnItemClick(const ItemCost& item, bool gem);
    void BuyWithCoin();
    void BuyWithGem();
    void BuyWithAd();
    // Saves the item as the shown tab's selection and raises UseItemAction.
    void UseItem(const ItemCost& item);
    void SaveSelection(int tabID, const ItemCost& value, const std::string& tabName);
    std::vector<SaveItems> LoadSelection();
    // Raises UseItemAction for every saved selection of this screen, in tab order.
    void ResetOnShift();
    void HideSelectionOutline();
    void ButtonHide();

    // "StoreUIManager": the editor-set fields above as content fields; every operation without arguments
    // as one content may bind. Checks that exactly one of Store and PlayerStore is set.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // Where a selection goes: the tab as it was when the choice was made.
    struct TabChoice {
        int index = 0;
        std::string name;
    };
    static bool gemPriced(const ItemCost& item) { return !item.AdUnlock && item.Gem > 0; }
    const std::vector<StoreTabs>* screenTabs() const;
    void showTab(int tabID);
    // A cell from StoreItemPrefab (`storeCell`) or PlayerItemPrefab, named and pictured after `item`;
    // `tint` also tints and scales its picture (grid cells). nullptr when the template fails.
    engine::Entity* makeCell(bool storeCell, engine::Entity& parent, const ItemCost& item, bool tint);
    void outline(engine::Entity& cell);
    void askPurchase(const ItemCost& item, bool gem);
    void askAd();
    void buyWith(bool gem);
    // Spends itemPrice, records selectedItem, rebuilds and uses it.
    void pay(bool gem);
    void useIn(const TabChoice& tab, const ItemCost& item);
    void writeSelection();
    void showBar(engine::Button* button);

    std::vector<SaveItems> record_; // every saved entry of both screens, as stored
    engine::Button::ListenerId buyListener_ = 0;
    engine::Button::ListenerId adListener_ = 0;
};
