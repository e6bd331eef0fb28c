/*
 * Decides whether a level may start by comparing its required item IDs with the bought ones, and
 * fills the popup when some are missing. Calls arrive through RequirementCheck::hook, which
 * registerType sets and which looks for the popup in the world at each call. CheckRequriments
 * clears the old cells and gathers the missing IDs, then either closes the popup and loads the
 * next level or hands each ID to addCell. The buy button's listener is added in onEnable, removed
 * in onDisable, and leads to BuyItems.
 */
#include "game/economy/LevelRequirements.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/economy/EconomySystemManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Menus.h"
#include "game/flow/Popups.h"
#include "game/ui/RequirementCheck.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

namespace {
constexpr float CellImageScale = 0.8f;
constexpr std::array<std::string_view, 4> HiddenChildren{"Price", "Ad", "GemIcon", "CoinIcon"};

// Gives null when the cell has no child of that name, so callers can skip a part the template
// lacks.
engine::Entity* cellChild(engine::Entity& cell, std::string_view name) {
    engine::Transform* t = cell.transform().find(name);
    return t ? &t->entity() : nullptr;
}
} // namespace

// Drops the previous listener before adding one, so a second enabling does not leave two click
// handlers. The handler holds a Ref instead of a plain pointer and does nothing once the popup is
// gone.
void LevelRequirements::onEnable() {
    engine::Log::info("Level Requirnment is loaded here");
    if (engine::Button* button = BuyTheseItems.get()) {
        button->removeListener(listener_);
        engine::Ref<LevelRequirements> self(*this);
        listener_ = button->addListener([self] {
            if (LevelRequirements* popup = self.get())
                popup->BuyItems();
        });
    }
}

void LevelRequirements::onDisable() {
    if (engine::Button* button = BuyTheseItems.get())
        button->removeListener(listener_);
    // Zero stands for no listener held, the value the field also starts with.
    listener_ = 0;
}

void LevelRequirements::BuyItems() {
    GameManager* game = GameManager::instance.get();
    // Outside the main menu the store is reached by loading the menu scene, so the UI steps below
    // are skipped. Without a GameManager those steps are still tried.
    if (game && game->TempMode != Modes::MainMenu) {
        game->LoadMainMenu(Menus::MainStore);
        return;
    }
    if (UIManager* ui = UIManager::instance.get()) {
        ui->LastMenu = Menus::PlayerSelection;
        ui->LoadMenu(Menus::MainStore);
        ui->LoadPopup(Popups::None);
    }
}

void LevelRequirements::CheckRequriments(int Level) {
    if (engine::Entity* area = ItemPanelArea.get())
        for (engine::Transform* cell : area->transform().children())
            engine::World::get().destroy(cell->entity());

    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    const StoreItemsScriptableObject* economy = wallet ? wallet->Economy.get() : nullptr;
    std::vector<std::string> missing;
    // Without a wallet, an economy asset or any list entry nothing counts as missing, and the
    // level starts.
    if (economy && !economy->LevelsStoreRequrmentItems.empty()) {
        const auto& list = economy->LevelsStoreRequrmentItems;
        // The sign test comes first because the cast would turn -1 into a huge index. With 5
        // entries, Level 5 lands here, missing stays empty and the level starts.
        if (Level < 0 || std::size_t(Level) >= list.size())
            engine::Log::error(
                fmt::format("LevelRequirements: LevelsStoreRequrmentItems has no entry {} (of {}); "
                            "the level has no requirements",
                            Level, list.size()));
        else
            for (const std::string& id : list[std::size_t(Level)].RequriedItems)
                if (!wallet->playerBoughtItems.ownsStoreItem(id))
                    missing.push_back(id);
    }
    if (missing.empty()) {
        engine::Trace::record("economy", fmt::format("requirement {} ok", Level));
        if (UIManager* ui = UIManager::instance.get())
            ui->LoadPopup(Popups::None);
        if (GameManager* game = GameManager::instance.get())
            game->LoadNextLevel();
        return;
    }
    std::string ids;
    for (const std::string& id : missing)
        ids += (ids.empty() ? "" : ",") + id;
    engine::Trace::record("economy", fmt::format("requirement {} blocked {}", Level, ids));
    for (const std::string& id : missing)
        addCell(id, Level);
}

void LevelRequirements::addCell(const std::string& id, int level) {
    engine::Entity* area = ItemPanelArea.get();
    if (!area)
        return;
    engine::Content::Result made = engine::Content::instantiate(StoreItemPrefab.path, area);
    if (!made.ok()) {
        for (const auto& fault : made.faults)
            engine::Log::error(fmt::format("LevelRequirements: StoreItemPrefab: {}", fault.text()));
        return;
    }
    engine::Entity& cell = *made.roots.front();
    cell.setName(id);
    if (engine::Entity* name = cellChild(cell, "name"))
        if (auto* text = name->getComponent<engine::Text>())
            text->setText(id);
    const ItemCost* record = nullptr;
    const EconomySystemManager* wallet = EconomySystemManager::instance.get();
    // Neither pointer is tested here: addCell runs only for a missing ID, and CheckRequriments
    // finds those only when the wallet and its economy asset exist.
    const auto& tabs = wallet->Economy->EconomyData.consumableItems.StoreItem;
    if (!tabs.empty())
        for (const ItemCost& item : tabs.front().Items)
            if (item.ID == id) {
                record = &item;
                break;
            }
    if (!record)
        engine::Log::error(
            fmt::format("LevelRequirements: required item \"{}\" of LevelsStoreRequrmentItems {} "
                        "is not in the first store tab; shown without a picture",
                        id, level));
    if (engine::Entity* image = cellChild(cell, "Image")) {
        if (auto* picture = image->getComponent<engine::Image>()) {
            if (record) {
                picture->setSprite(engine::Sprite(record->ItemImage.resource()));
                const auto& c = record->ImageColor;
                picture->setColor({c.r, c.g, c.b, c.a});
            } else {
                // Clears whatever picture the template carries, so an unlisted item does not show
                // an unrelated icon.
                picture->setSprite({});
            }
        }
        image->transform().setLocalScale(glm::vec3(CellImageScale));
    }
    // The cell only names what is missing, so its price, ad and currency parts are switched off.
    for (std::string_view name : HiddenChildren)
        if (engine::Entity* e = cellChild(cell, name))
            e->setActive(false);
}

void LevelRequirements::registerType() {
    engine::Registry::add<LevelRequirements>("LevelRequirements")
        .field("StoreItemPrefab", &LevelRequirements::StoreItemPrefab)
        .field("ItemPanelArea", &LevelRequirements::ItemPanelArea)
        .field("BuyTheseItems", &LevelRequirements::BuyTheseItems)
        .operation("CheckRequriments", &LevelRequirements::CheckRequriments);
    RequirementCheck::hook = [](int level) {
        if (auto* popup = engine::World::get().findObjectOfType<LevelRequirements>())
            popup->CheckRequriments(level);
        else
            engine::Log::error(
                "UIManager: no LevelRequirements on the open requirement popup; the level does "
                "not start");
    };
}
