/*
 * Runs a store screen: it builds tab buttons and item cells from the economy asset, sells items
 * for coins, gems or an ad, and remembers the item in use for each tab. Enabling copies the tabs,
 * loads the saved selection and then refreshes, which decodes the inventory before building cells.
 * A tap leads through a question box to payment, the bought-items record, a rebuild and finally
 * the use of the item, which is saved and announced through UseItemAction. The Store flag picks
 * the main store or the character store, which differ in tabs, cell template and what a tap does.
 */
#include "game/economy/StoreUIManager.h"

#include "engine/content/Content.h"
#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/UiRect.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/PurchasedItems.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/PrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

namespace {
// Applied to the images of grid cells; cells in OwnTab keep the scale of their template.
constexpr float StoreCellImageScale = 0.8f;

// Gives null when the name is not found, so the helpers below let a template leave out parts such
// as a price or an icon.
engine::Entity* child(engine::Entity& of, std::string_view name) {
    engine::Transform* t = of.transform().find(name);
    return t ? &t->entity() : nullptr;
}

void show(engine::Entity& of, std::string_view name, bool on) {
    if (engine::Entity* e = child(of, name))
        e->setActive(on);
}

void setText(engine::Entity& of, std::string_view name, const std::string& text) {
    if (engine::Entity* e = child(of, name))
        if (auto* label = e->getComponent<engine::Text>())
            label->setText(text);
}

void destroyChildren(engine::Entity* container) {
    if (!container)
        return;
    for (engine::Transform* t : container->transform().children())
        engine::World::get().destroy(t->entity());
}

// Back to the start of the list: its offset across stays, along goes to 0.
void scrollBack(engine::Entity* container) {
    if (!container)
        return;
    if (auto* rect = container->getComponent<engine::UiRect>())
        rect->setPosition({rect->position().x, 0.0f});
}

// Compares the ID alone, so an item still counts as held after its price or image changes in the
// asset.
bool holds(const std::vector<ItemCost>& items, const std::string& id) {
    for (const ItemCost& i : items)
        if (i.ID == id)
            return true;
    return false;
}

// A question passes the flags true, true, false and a plain notice false, false, true. Without a
// UIManager nothing is shown and onYes is never called, so no purchase follows.
void storeMessage(std::string_view text, bool yesNo, std::function<void()> onYes) {
    if (UIManager* ui = UIManager::instance.get())
        ui->DisplayMessageBox(MessageBoxType::Message, std::string(text), yesNo, yesNo, !yesNo,
                              std::move(onYes), {}, {});
}

// Adds `item` to the bought-items record (once) and saves it.
void recordPurchase(const ItemCost& item, bool mainStore, std::string_view how, int price) {
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!wallet)
        return;
    // The list decides how the grid treats the item later: IDs in StoreItem drop out of the grid
    // and appear in OwnTab, while IDs in PlayerSelectionItems stay in the grid as owned cells.
    std::vector<ItemCost>& list =
        mainStore ? wallet->playerBoughtItems.StoreItem : wallet->playerBoughtItems.PlayerSelectionItems;
    // A record holds an item once, however many grants reach it.
    if (!holds(list, item.ID))
        list.push_back(item);
    wallet->EncodeInventoryToJson();
    engine::Trace::record("store", fmt::format("buy {} {} {}", item.ID, how, price));
}

// Without a wallet the balance counts as 0, so an item with a price above 0 is refused.
int balance(bool gem) {
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!wallet)
        return 0;
    return gem ? wallet->Gem_Change() : wallet->Coin_Change();
}
} // namespace

// The result points into the shared asset, which is why onEnable takes a copy. Null means there is
// no wallet or no asset.
const std::vector<StoreTabs>* StoreUIManager::screenTabs() const {
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    const StoreItemsScriptableObject* economy = wallet ? wallet->Economy.get() : nullptr;
    if (!economy)
        return nullptr;
    const ConsumableItems& items = economy->EconomyData.consumableItems;
    return Store ? &items.StoreItem : &items.PlayerSelectionItems;
}

void StoreUIManager::onEnable() {
    const std::vector<StoreTabs>* tabs = screenTabs();
    if (!tabs) {
        engine::Log::error(
            "StoreUIManager: no EconomySystemManager with an economy asset; the store stays empty");
        return;
    }
    // Must come before LoadSelection, which makes one slot per tab of this list. Tab indices used
    // later, in clicks and in SaveItemsArray, refer to this copy.
    currentStoreTab = *tabs;
    engine::Log::info(fmt::format("Number of tabs are : {}", currentStoreTab.size()));
    SaveItemsArray = LoadSelection();
    selectedTab = 0;

    // The action bar acts on the most recently tapped item.
    engine::Ref<StoreUIManager> self(*this);
    if (engine::Button* buy = BuyButton.get()) {
        // Dropping the earlier listener first keeps a single press from asking twice when onEnable
        // runs again. The new listener reads selectedItem at the time of the press, not now.
        buy->removeListener(buyListener_);
        buyListener_ = buy->addListener([self] {
            if (StoreUIManager* s = self.get())
                s->askPurchase(s->selectedItem, gemPriced(s->selectedItem));
        });
    }
    if (engine::Button* ad = AdButton.get()) {
        ad->removeListener(adListener_);
        adListener_ = ad->addListener([self] {
            if (StoreUIManager* s = self.get())
                s->askAd();
        });
    }
    Refresh();
}

void StoreUIManager::onDisable() {
    if (engine::Button* buy = BuyButton.get())
        buy->removeListener(buyListener_);
    if (engine::Button* ad = AdButton.get())
        ad->removeListener(adListener_);
    // Zero stands for no listener held, so the next onEnable starts afresh.
    buyListener_ = adListener_ = 0;
}

void StoreUIManager::Refresh() {
    EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!wallet)
        return;
    engine::Ref<StoreUIManager> self(*this);
    // The cells depend on the bought-items record, so they are built in the callback, after
    // decoding. The Ref turns the callback into a no-op if this component is gone by then.
    wallet->DecodeInventoryFromJson([self] {
        if (StoreUIManager* s = self.get())
            s->LoadShopItems(s->currentStoreTab);
    });
}

// Rebuilds the tab column and the grid of the selected tab. selectedTab is kept, so a refresh
// after a purchase comes back to the same tab.
void StoreUIManager::LoadShopItems(const std::vector<StoreTabs>& StoreTab) {
    destroyChildren(LeftTab.get());
    destroyChildren(RightTab.get());
    // Building runs no game code, so `StoreTab` (often currentStoreTab) stands still while it is walked; the
    // tabs' clicks look their tab up again when they come.
    const std::vector<StoreTabs>& tabs = StoreTab;
    engine::Ref<StoreUIManager> self(*this);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const StoreTabs& tab = tabs[i];
        engine::Entity* left = LeftTab.get();
        if (!left)
            break;
        engine::Content::Result made = engine::Content::instantiate(TabPrefab.path, left);
        if (!made.ok()) {
            for (const auto& fault : made.faults)
                engine::Log::error(fmt::format("StoreUIManager: TabPrefab: {}", fault.text()));
            // The other tabs use the same template, so stopping here reports a broken one once
            // instead of once per tab.
            break;
        }
        engine::Entity& button = *made.roots.front();
        button.setName(tab.TabName);
        if (engine::Entity* image = child(button, "Image"))
            if (auto* picture = image->getComponent<engine::Image>())
                picture->setSprite(engine::Sprite(tab.ItemImage.resource()));
        // Index and name of the shown tab must change together: saving uses the index for
        // SaveItemsArray and the name for the stored record.
        if (int(i) == selectedTab) {
            RightTabItem(tab.Items, tab.TabName, int(i));
            currentStoreTabs = tab.TabName;
        }
        auto* click = button.getComponent<engine::Button>();
        // A tab without items gets no listener and keeps its Lock child as the template has it.
        if (tab.Items.empty()) {
            if (click)
                click->setInteractable(false);
            continue;
        }
        show(button, "Lock", false);
        if (click)
            click->addListener([self, i] {
                if (StoreUIManager* s = self.get())
                    s->showTab(int(i));
            });
    }

    // The main store also lists what was bought there. These cells use the player template,
    // untinted, and get no click listener.
    if (Store) {
        destroyChildren(OwnTab.get());
        const EconomySystemManager* wallet = EconomySystemManager::instance.get();
        if (engine::Entity* own = OwnTab.get(); own && wallet)
            for (const ItemCost& item : wallet->playerBoughtItems.StoreItem)
                if (!makeCell(false, *own, item, false))
                    break;
    }
    scrollBack(LeftTab.get());
    scrollBack(RightTab.get());
}

void StoreUIManager::showTab(int tabID) {
    // The index was captured when the button was built, so it is tested against the list as it is
    // now.
    if (tabID < 0 || std::size_t(tabID) >= currentStoreTab.size())
        return;
    const StoreTabs tab = currentStoreTab[std::size_t(tabID)];
    RightTabItem(tab.Items, tab.TabName, tabID);
    selectedTab = tabID;
    currentStoreTabs = tab.TabName;
    // Comes last: it invokes UseItemAction for the saved items, which replaces a preview left over
    // from the previous tab.
    ResetOnShift();
}

// Builds one cell under parent and names it after the item's ID. Null means the template failed;
// the errors are already logged and the callers stop their loop, since the next cell would use the
// same template.
engine::Entity* StoreUIManager::makeCell(bool storeCell, engine::Entity& parent, const ItemCost& item,
                                         bool tint) {
    const engine::ResourcePath& prefab = storeCell ? StoreItemPrefab : PlayerItemPrefab;
    engine::Content::Result made = engine::Content::instantiate(prefab.path, &parent);
    if (!made.ok()) {
        for (const auto& fault : made.faults)
            engine::Log::error(fmt::format("StoreUIManager: {}: {}",
                                           storeCell ? "StoreItemPrefab" : "PlayerItemPrefab", fault.text()));
        return nullptr;
    }
    engine::Entity& cell = *made.roots.front();
    cell.setName(item.ID);
    setText(cell, "name", item.ID);
    if (engine::Entity* image = child(cell, "Image")) {
        if (auto* picture = image->getComponent<engine::Image>()) {
            picture->setSprite(engine::Sprite(item.ItemImage.resource()));
            // Tint covers both the item's colour and the smaller scale; without it the image keeps
            // the template's values.
            if (tint)
                picture->setColor(
                    {item.ImageColor.r, item.ImageColor.g, item.ImageColor.b, item.ImageColor.a});
        }
        if (tint)
            image->transform().setLocalScale(glm::vec3(StoreCellImageScale));
    }
    return &cell;
}

// Fills the grid for one tab. Bought main-store items are left out, owned items get a listener
// that uses them at once, and the rest get one that leads to OnItemClick.
void StoreUIManager::RightTabItem(const std::vector<ItemCost>& tabItems, const std::string& tabName, int) {
    destroyChildren(RightTab.get());
    engine::Entity* right = RightTab.get();
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    if (!right || !wallet)
        return;
    // Building runs no game code: the items and the record stand still while they are walked.
    const PlayerBoughtItems& bought = wallet->playerBoughtItems;
    engine::Ref<StoreUIManager> self(*this);
    std::size_t cells = 0;
    for (const ItemCost& item : tabItems) {
        // This test does not depend on Store, so an ID in the main-store record is hidden on the
        // character screen too.
        if (holds(bought.StoreItem, item.ID))
            continue;
        engine::Entity* cell = makeCell(Store, *right, item, true);
        if (!cell)
            break;
        ++cells;
        // The listeners keep the ID instead of the pointer, because a rebuild destroys the cells;
        // an ID that no longer resolves ends the click without effect.
        const engine::ObjectId cellId = cell->id();
        auto* button = cell->getComponent<engine::Button>();
        // An item can be owned from the start through the asset's isBought, or through the
        // player's record.
        const bool owned = item.isBought || holds(bought.PlayerSelectionItems, item.ID);
        if (!owned) {
            const bool gem = gemPriced(item);
            if (Store) {
                // At most one of the three icons is on: an ad item shows Ad and no price, a gem
                // item GemIcon, and the others CoinIcon.
                show(*cell, "Ad", item.AdUnlock);
                show(*cell, "GemIcon", !item.AdUnlock && gem);
                show(*cell, "CoinIcon", !item.AdUnlock && !gem);
                if (!item.AdUnlock)
                    setText(*cell, "Price", fmt::format("{}", gem ? item.Gem : item.Coin));
            }
            // The item is captured by value, so the listener does not depend on tabItems still
            // existing when the tap comes.
            if (button)
                button->addListener([self, cellId, item, gem] {
                    StoreUIManager* s = self.get();
                    auto* tapped = static_cast<engine::Entity*>(engine::Object::resolve(cellId));
                    if (!s || !tapped)
                        return;
                    s->outline(*tapped);
                    s->OnItemClick(item, gem);
                });
            continue;
        }
        // Runs while building, so the bar shows Select as soon as the grid contains one owned
        // item, before any tap.
        ButtonHide();
        showBar(SelectButton.get());
        if (Store && item.OnceBuy) {
            setText(*cell, "Price", "Own");
            show(*cell, "Ad", false);
        }
        if (button)
            button->addListener([self, cellId, item] {
                StoreUIManager* s = self.get();
                auto* tapped = static_cast<engine::Entity*>(engine::Object::resolve(cellId));
                if (!s || !tapped)
                    return;
                s->outline(*tapped);
                // An owned item needs no question or payment: the tap saves it as the tab's choice
                // and announces it.
                s->UseItem(item);
                s->ButtonHide();
                s->showBar(s->SelectButton.get());
            });
    }
    // Counts cells built, not items in the tab: 6 items of which 2 are in the main-store record
    // give 4.
    engine::Trace::record("store", fmt::format("grid {} {} {}", entity().path(), tabName, cells));
    scrollBack(right);
}

void StoreUIManager::outline(engine::Entity& cell) {
    // Clearing the whole grid first keeps the outline on one cell at a time.
    HideSelectionOutline();
    if (auto* o = cell.getComponent<engine::UiOutline>())
        o->setEnabled(true);
}

void StoreUIManager::HideSelectionOutline() {
    if (engine::Entity* right = RightTab.get())
        for (engine::Transform* t : right->transform().children())
            if (auto* o = t->entity().getComponent<engine::UiOutline>())
                o->setEnabled(false);
}

void StoreUIManager::ButtonHide() {
    for (engine::Button* b : {BuyButton.get(), SelectButton.get(), AdButton.get()})
        if (b)
            b->entity().setActive(false);
}

void StoreUIManager::showBar(engine::Button* button) {
    if (button)
        button->entity().setActive(true);
}

// The main store asks at once. The character store just sets up the action bar and previews the
// item, and the question comes when the bar's button is pressed.
void StoreUIManager::OnItemClick(const ItemCost& item, bool gem) {
    if (Store) {
        if (item.AdUnlock) {
            askAd();
        } else {
            askPurchase(item, gem);
        }
    } else {
        ButtonHide();
        if (item.AdUnlock) {
            showBar(AdButton.get());
        } else if (engine::Button* buy = BuyButton.get()) {
            // This value is for the label; askPurchase and buyWith work the price out again before
            // money is spent.
            itemPrice = gem ? item.Gem : item.Coin;
            showBar(buy);
            setText(buy->entity(), "Price", fmt::format("{}", itemPrice));
            show(buy->entity(), "GemIcon", gem);
            show(buy->entity(), "CoinIcon", !gem);
        }
    }
    // Needed in both stores: buyWith, pay and BuyWithAd take the item from this field, not as an
    // argument.
    selectedItem = item;
    if (!Store) {
        engine::Trace::record("store", fmt::format("preview {} {}", currentStoreTabs, item.ID));
        // A preview is announced but not saved, so ResetOnShift can bring back the saved item.
        UseItemAction.invoke(currentStoreTabs, item);
    }
}

void StoreUIManager::askPurchase(const ItemCost& item, bool gem) {
    itemPrice = gem ? item.Gem : item.Coin;
    // An exact balance is enough: with 50 coins and a price of 50, 50 < 50 is false and the
    // question opens.
    if (balance(gem) < itemPrice) {
        storeMessage(gem ? MessageTexts::NotEnoughGems : MessageTexts::NotEnoughCoins, false, {});
        return;
    }
    engine::Ref<StoreUIManager> self(*this);
    storeMessage(gem ? MessageTexts::BuyWithGems : MessageTexts::BuyWithCoin, true, [self, gem] {
        if (StoreUIManager* s = self.get())
            s->buyWith(gem);
    });
}

// Runs when the question is answered with yes. The price is read from the item again because
// itemPrice is shared with the label code in OnItemClick.
void StoreUIManager::buyWith(bool gem) {
    // Tested again: the balance may have been spent while the question was open.
    itemPrice = gem ? selectedItem.Gem : selectedItem.Coin;
    if (balance(gem) < itemPrice) {
        storeMessage(gem ? MessageTexts::NotEnoughGems : MessageTexts::NotEnoughCoins, false, {});
        return;
    }
    if (gem)
        BuyWithGem();
    else
        BuyWithCoin();
}

// No balance is tested here, as an ad item costs neither coins nor gems.
void StoreUIManager::askAd() {
    engine::Ref<StoreUIManager> self(*this);
    storeMessage(MessageTexts::BuyWithAd, true, [self] {
        if (StoreUIManager* s = self.get())
            s->BuyWithAd();
    });
}

void StoreUIManager::BuyWithCoin() {
    pay(false);
}

void StoreUIManager::BuyWithGem() {
    pay(true);
}

// Expects selectedItem and itemPrice to be set and the balance to cover the price, as buyWith
// arranges. A price of 30 changes the balance by -30.
void StoreUIManager::pay(bool gem) {
    if (EconomySystemManager* wallet = EconomySystemManager::instance.get()) {
        if (gem)
            wallet->Gem_Change(-itemPrice);
        else
            wallet->Coin_Change(-itemPrice);
    }
    // The purchase must be recorded and encoded before Refresh, because Refresh decodes the
    // inventory again and builds the cells from it.
    recordPurchase(selectedItem, Store, gem ? "gem" : "coin", itemPrice);
    Refresh();
    UseItem(selectedItem);
}

void StoreUIManager::BuyWithAd() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads)
        return;
    // The grant may wait for a later ad: it buys what was chosen now, for the tab shown now.
    const ItemCost item = selectedItem;
    const TabChoice tab{selectedTab, currentStoreTabs};
    // Copied so that the grant can still pick the right list when this screen no longer exists.
    const bool mainStore = Store;
    engine::Ref<StoreUIManager> self(*this);
    ads->RewardUser = [self, item, tab, mainStore] {
        // Recorded before the screen is tested: the player keeps the item even if the store has
        // been closed, and only the redraw and the use are skipped.
        recordPurchase(item, mainStore, "ad", 0);
        StoreUIManager* s = self.get();
        if (!s || !s->isActiveAndEnabled())
            return;
        s->selectedItem = item;
        s->Refresh();
        // Uses the captured tab, since the player may have moved to another one; UseItem would
        // save the item under the tab shown at that moment.
        s->useIn(tab, item);
    };
    ads->ShowRewardedAd();
}

void StoreUIManager::UseItem(const ItemCost& item) {
    useIn({selectedTab, currentStoreTabs}, item);
}

void StoreUIManager::useIn(const TabChoice& tab, const ItemCost& item) {
    // Saved before the event, so a listener that reads PlayerSelection finds the new choice there.
    SaveSelection(tab.index, item, tab.name);
    engine::Trace::record("store", fmt::format("use {} {}", tab.name, item.ID));
    UseItemAction.invoke(tab.name, item);
}

// Keeps two views in step: SaveItemsArray by tab index for this screen, and record_ by tab name
// for the stored text. An index out of range skips the first and still updates the second.
void StoreUIManager::SaveSelection(int tabID, const ItemCost& value, const std::string& tabName) {
    engine::Log::info(
        fmt::format("save with this data tab ID : {} / Current store Tab Name : {} with Item : {}", tabID,
                    currentStoreTabs, engine::toJson(value)));
    if (tabID >= 0 && std::size_t(tabID) < SaveItemsArray.size())
        SaveItemsArray[std::size_t(tabID)] = SaveItems{tabName, value};
    bool found = false;
    // Updates all entries with this name, so duplicates in a loaded record end up equal.
    for (SaveItems& entry : record_)
        if (entry.tabName == tabName) {
            entry.savedItems = value;
            found = true;
        }
    if (!found)
        record_.push_back({tabName, value});
    writeSelection();
}

// Replaces the whole stored text. record_ therefore has to keep the entries of tabs that are not
// on this screen, or they would be lost.
void StoreUIManager::writeSelection() {
    const std::string json = engine::toJson(PurchasedItems{record_});
    engine::Log::info("Seleted items by Player is : " + json);
    engine::Prefs::setString(PrefKeys::PlayerSelection, json);
    engine::Prefs::flush();
}

// Gives one slot per tab, in tab order, and fills record_ with the stored selection. Tabs without
// a stored choice get their first item; a tab with no items and no stored choice keeps an empty
// slot.
std::vector<SaveItems> StoreUIManager::LoadSelection() {
    std::vector<SaveItems> mine(currentStoreTab.size());
    record_.clear();
    const bool stored = engine::Prefs::hasKey(PrefKeys::PlayerSelection);
    if (stored) {
        std::string why;
        auto parsed =
            engine::fromJson<PurchasedItems>(engine::Prefs::getString(PrefKeys::PlayerSelection), &why);
        if (!parsed) {
            engine::Log::error(
                fmt::format("StoreUIManager: saved \"PlayerSelection\" is not a selection record "
                            "({}); the first items are used and the saved text is kept until "
                            "an item is used",
                            why));
            // Fills memory without calling SaveSelection, which would overwrite the stored text.
            for (std::size_t i = 0; i < currentStoreTab.size(); ++i)
                if (!currentStoreTab[i].Items.empty()) {
                    mine[i] = {currentStoreTab[i].TabName, currentStoreTab[i].Items.front()};
                    record_.push_back(mine[i]);
                }
            return mine;
        }
        record_ = std::move(parsed->PurchasedSave);
    }
    // SaveSelection below writes to this array and ignores indices beyond its size, so it must
    // have its new size before the loop.
    SaveItemsArray = mine;
    for (std::size_t i = 0; i < currentStoreTab.size(); ++i) {
        const StoreTabs& tab = currentStoreTab[i];
        // Looked up afresh for each tab, because SaveSelection may append to record_ and move its
        // entries. With duplicate names the last one wins.
        const SaveItems* saved = nullptr;
        for (const SaveItems& entry : record_)
            if (entry.tabName == tab.TabName)
                saved = &entry;
        if (saved) {
            SaveItemsArray[i] = *saved;
        } else if (!tab.Items.empty()) {
            engine::Log::info(fmt::format("{} item of {}", tab.Items.front().ID, tab.TabName));
            // Stores the default at once: with 3 non-empty tabs and 1 saved entry, this runs twice
            // and record_ ends with 3 entries.
            SaveSelection(int(i), tab.Items.front(), tab.TabName);
        }
    }
    return SaveItemsArray;
}

void StoreUIManager::ResetOnShift() {
    // A copy, since listeners of UseItemAction may change SaveItemsArray during the loop. Slots
    // with an empty tab name hold no choice and are skipped.
    const std::vector<SaveItems> saved = SaveItemsArray;
    for (const SaveItems& entry : saved)
        if (!entry.tabName.empty()) {
            engine::Trace::record("store", fmt::format("restore {} {}", entry.tabName, entry.savedItems.ID));
            UseItemAction.invoke(entry.tabName, entry.savedItems);
        }
}

void StoreUIManager::registerType() {
    engine::Registry::add<StoreUIManager>("StoreUIManager")
        .field("TabPrefab", &StoreUIManager::TabPrefab)
        .field("StoreItemPrefab", &StoreUIManager::StoreItemPrefab)
        .field("PlayerItemPrefab", &StoreUIManager::PlayerItemPrefab)
        .field("Store", &StoreUIManager::Store)
        .field("PlayerStore", &StoreUIManager::PlayerStore)
        .field("LeftTab", &StoreUIManager::LeftTab)
        .field("RightTab", &StoreUIManager::RightTab)
        .field("OwnTab", &StoreUIManager::OwnTab)
        .field("seletedTabID", &StoreUIManager::seletedTabID)
        .field("BuyButton", &StoreUIManager::BuyButton)
        .field("SelectButton", &StoreUIManager::SelectButton)
        .field("AdButton", &StoreUIManager::AdButton)
        .field("UseItemAction", &StoreUIManager::UseItemAction)
        .field("ResetSelection", &StoreUIManager::ResetSelection)
        .operation("Refresh", &StoreUIManager::Refresh)
        .operation("BuyWithCoin", &StoreUIManager::BuyWithCoin)
        .operation("BuyWithGem", &StoreUIManager::BuyWithGem)
        .operation("BuyWithAd", &StoreUIManager::BuyWithAd)
        .operation("ResetOnShift", &StoreUIManager::ResetOnShift)
        .operation("HideSelectionOutline", &StoreUIManager::HideSelectionOutline)
        .operation("ButtonHide", &StoreUIManager::ButtonHide)
        .check([](const StoreUIManager& s, std::vector<engine::ContentCheck>& faults) {
            // Equal flags mean both set or neither set, and both cases are faults.
            if (s.Store == s.PlayerStore)
                faults.push_back({"Store", "exactly one of Store and PlayerStore must be set"});
            // The main store needs both cell templates, because its OwnTab is filled with
            // PlayerItemPrefab.
            if (s.TabPrefab.empty() || (s.Store ? s.StoreItemPrefab : s.PlayerItemPrefab).empty() ||
                (s.Store && s.PlayerItemPrefab.empty()))
                faults.push_back({"", "the screen needs TabPrefab and its cell templates"});
            if (!s.LeftTab || !s.RightTab || (s.Store && !s.OwnTab))
                faults.push_back(
                    {"", "the screen needs LeftTab and RightTab (and OwnTab on the main store)"});
        });
}
