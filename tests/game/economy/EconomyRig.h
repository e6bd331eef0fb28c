#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/RegisterEconomy.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/services/AdsManager.h"
#include "tests/game/ui/MenuRig.h"
#include "tests/game/ui/RewardedAd.h"

#include <memory>
#include <string>
#include <vector>

// The menu rig with an ads manager that has no network (a test pays a rewarded ad by running its grant)
// and, made on demand, the wallet on an object of its own with its two balance labels. The asset: 10
// level rewards (level n pays 10 n coins), mode unlocks with Quiz at index 1, tab 0 listing "Lockpick",
// "Gloves" and "Map" ("Map" without a picture), and level index 2 requiring "Lockpick" and "Gloves".
struct EconomyRig {
    MenuRig menus;
    AdsManager& ads;
    std::shared_ptr<StoreItemsScriptableObject> asset = std::make_shared<StoreItemsScriptableObject>();
    engine::Text& coins;
    engine::Text& gems;

    EconomyRig() : ads(menus.root.addComponent<AdsManager>()), coins(label("Coins")), gems(label("Gems")) {
        engine::registerUiComponents();
        registerEconomy();
        auto& earn = asset->EconomyData.earnableItems;
        for (int n = 1; n <= 10; ++n)
            earn.LevelComplete.push_back(item("Level" + std::to_string(n), 10 * n, 0));
        earn.WatchAndWin = item("WatchAndWin", 50, 0);
        earn.WatchAndWinGem = item("WatchAndWinGem", 0, 10);
        asset->ModeUnlockLevels.resize(10);
        asset->ModeUnlockLevels[1].mode = Modes::Quiz;
        StoreTabs tools;
        tools.TabName = "Tools";
        tools.Items = {item("Lockpick", 100, 0, "ItemsImage/Lockpick"),
                       item("Gloves", 0, 5, "ItemsImage/Gloves"), item("Map", 10, 0)};
        tools.Items[1].ImageColor = {0.5f, 0.25f, 1.0f, 1.0f};
        asset->EconomyData.consumableItems.StoreItem.push_back(tools);
        asset->LevelsStoreRequrmentItems.resize(10);
        asset->LevelsStoreRequrmentItems[2].RequriedItems = {"Lockpick", "Gloves"};
    }

    static ItemCost item(std::string id, int coin, int gem, std::string image = {}) {
        ItemCost c;
        c.ID = std::move(id);
        c.Coin = coin;
        c.Gem = gem;
        c.ItemImage.path = std::move(image);
        return c;
    }

    static engine::World& world() { return engine::World::get(); }

    engine::Text& label(const std::string& name) {
        return world().createEntity(name, &menus.panel("TopBar")).addComponent<engine::Text>();
    }

    // The wallet, created (and so started up) at once on an object named `name`.
    EconomySystemManager& wallet(const std::string& name = "Economy") {
        engine::Entity& e = world().createEntity(name);
        e.setActive(false);
        auto& m = e.addComponent<EconomySystemManager>();
        m.Economy = engine::DataAsset<StoreItemsScriptableObject>(asset, "Economy/Test");
        m.MoneyText = &coins;
        m.GemText = &gems;
        e.setActive(true);
        return m;
    }

    bool payAd() { return payRewardedAd(ads); }

    // The message box's shown text, or "" when the box is hidden.
    std::string message() const {
        return menus.box.entity().activeSelf() ? menus.box.MessageArea->text() : std::string();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world().step(1.0f / 60);
    }
};
