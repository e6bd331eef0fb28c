// Cost of showing the main store (8 tabs of 60 items, an owned row of 100: the saved selection read, the
// bought-items record read, 8 tab buttons, 60 grid cells and 100 owned cells built and filled) against
// instantiating the same templates and setting the same fields directly, in the same run. Hiding the screen
// and the frame that frees the cells are outside the timing on both sides.
#include "bench/support/Fastest.h"
#include "engine/content/Content.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Entity.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/RegisterEconomy.h"
#include "game/economy/StoreUIManager.h"
#include "game/flow/RegisterFlow.h"
#include "game/ui/RegisterUi.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <memory>

namespace {

using engine::Entity;
using engine::World;

// The asset holds 8 x 60 = 480 items, but a showing fills the grid from one tab, so it makes 8 +
// 60 + 100 = 168 cells.
constexpr int Tabs = 8;
constexpr int ItemsPerTab = 60;
constexpr int Owned = 100;

// Spreads the three ways of paying evenly by n % 3: item 0 costs 10 coins, item 1 costs 5 gems,
// item 2 is unlocked by an ad, item 3 costs 13 coins. A tab of 60 has 20 of each, so each branch
// of the price display is used.
ItemCost item(std::string id, int n) {
    ItemCost c;
    c.ID = std::move(id);
    c.Coin = n % 3 == 0 ? 10 + n : 0;
    c.Gem = n % 3 == 1 ? 5 : 0;
    c.AdUnlock = n % 3 == 2;
    c.ItemImage.path = "ItemsImage/Lockpick";
    return c;
}

// Borrowed pointers into the world: the rig owns none of them, and they must not be used after the
// next Reset::all().
struct Rig {
    EconomySystemManager* wallet = nullptr;
    StoreUIManager* store = nullptr;
    Entity* left = nullptr;
    Entity* right = nullptr;
    Entity* own = nullptr;
};

Rig fresh() {
    // The static's initialiser runs once per process while the rest of fresh() runs on each call,
    // so the registrations are relied on to outlive Reset::all().
    static const bool registered = [] {
        engine::registerUiComponents();
        registerFlow();
        registerUi();
        registerEconomy();
        return true;
    }();
    (void)registered;
    engine::Reset::all();
    engine::Trace::setCapacity(0);
    Rig rig;
    auto asset = std::make_shared<StoreItemsScriptableObject>();
    for (int t = 0; t < Tabs; ++t) {
        StoreTabs tab;
        tab.TabName = fmt::format("Tab{}", t);
        for (int i = 0; i < ItemsPerTab; ++i)
            tab.Items.push_back(item(fmt::format("T{}I{}", t, i), i));
        asset->EconomyData.consumableItems.StoreItem.push_back(tab);
    }
    Entity& economy = World::get().createEntity("Economy");
    // Kept inactive until Economy is assigned, so that activation finds the component with its
    // data.
    economy.setActive(false);
    rig.wallet = &economy.addComponent<EconomySystemManager>();
    rig.wallet->Economy = engine::DataAsset<StoreItemsScriptableObject>(asset, "Economy/Bench");
    economy.setActive(true);
    // Filled once the wallet is active and then encoded, so that the record holds these 100 items.
    for (int i = 0; i < Owned; ++i)
        rig.wallet->playerBoughtItems.StoreItem.push_back(item(fmt::format("Owned{}", i), i));
    rig.wallet->EncodeInventoryToJson();

    Entity& screen = World::get().createEntity("Store");
    // Paths and containers must be set before the screen goes active, because showing it is what
    // builds the cells.
    screen.setActive(false);
    rig.store = &screen.addComponent<StoreUIManager>();
    rig.store->TabPrefab.path = "UI/StoreTab";
    rig.store->StoreItemPrefab.path = "UI/StoreCell";
    rig.store->PlayerItemPrefab.path = "UI/PlayerItemCell";
    rig.store->Store = true;
    rig.left = &World::get().createEntity("Tabs", &screen);
    rig.right = &World::get().createEntity("Items", &screen);
    rig.own = &World::get().createEntity("Owned", &screen);
    rig.store->LeftTab = rig.left;
    rig.store->RightTab = rig.right;
    rig.store->OwnTab = rig.own;
    // The first showing saves every tab's first item: later ones read the record as a player's would.
    screen.setActive(true);
    // Hiding the screen and stepping a frame clears this first showing, so the first timed one
    // starts from the same state as those after it.
    screen.setActive(false);
    World::get().step(1.0f / 60);
    return rig;
}

std::size_t cells(const Rig& rig) {
    return rig.left->transform().childCount() + rig.right->transform().childCount() +
           rig.own->transform().childCount();
}

// Activation is the work being timed, so each iteration must begin with the screen hidden: fresh()
// leaves it that way, and the paused part hides it again.
void ShowMainStore(benchmark::State& state) {
    Rig rig = fresh();
    for (auto _ : state) {
        rig.store->entity().setActive(true);
        state.PauseTiming();
        benchmark::DoNotOptimize(cells(rig));
        rig.store->entity().setActive(false);
        World::get().step(1.0f / 60);
        state.ResumeTiming();
    }
    engine::Reset::all();
}

// Gives nullptr when there is no such child. The callers here use the result unchecked, so the
// prefabs must contain the names they ask for.
Entity* child(Entity& of, std::string_view name) {
    engine::Transform* t = of.transform().find(name);
    return t ? &t->entity() : nullptr;
}

// The part that grid cells and owned cells share: name, picture, tint and scale. The prefab needs
// a "name" child with a Text and an "Image" child with an Image.
Entity& make(const char* prefab, Entity& parent, const ItemCost& c) {
    Entity& cell = *engine::Content::instantiate(prefab, &parent).roots.front();
    cell.setName(c.ID);
    child(cell, "name")->getComponent<engine::Text>()->setText(c.ID);
    Entity* image = child(cell, "Image");
    auto* picture = image->getComponent<engine::Image>();
    picture->setSprite(engine::Sprite(c.ItemImage.resource()));
    picture->setColor({c.ImageColor.r, c.ImageColor.g, c.ImageColor.b, c.ImageColor.a});
    image->transform().setLocalScale(glm::vec3(0.8f));
    return cell;
}

void InstantiateDirectly(benchmark::State& state) {
    Rig rig = fresh();
    // A reference into the asset, not a copy, so it is good only until the reset at the end.
    const auto& tabs = rig.wallet->Economy->EconomyData.consumableItems.StoreItem;
    for (auto _ : state) {
        for (const StoreTabs& tab : tabs) {
            Entity& button = *engine::Content::instantiate("UI/StoreTab", rig.left).roots.front();
            button.setName(tab.TabName);
            child(button, "Image")
                ->getComponent<engine::Image>()
                ->setSprite(engine::Sprite(tab.ItemImage.resource()));
            child(button, "Lock")->setActive(false);
            button.getComponent<engine::Button>()->addListener([] {});
        }
        // Just the first tab's items, matching the single grid the store shows.
        for (const ItemCost& c : tabs.front().Items) {
            Entity& cell = make("UI/StoreCell", *rig.right, c);
            // An ad comes before gems, and gems before coins. Item 1 shows the gem icon and "5",
            // item 0 the coin icon and "10"; item 2 shows the ad icon and its price text is left
            // as instantiated.
            const bool gem = !c.AdUnlock && c.Gem > 0;
            child(cell, "Ad")->setActive(c.AdUnlock);
            child(cell, "GemIcon")->setActive(!c.AdUnlock && gem);
            child(cell, "CoinIcon")->setActive(!c.AdUnlock && !gem);
            if (!c.AdUnlock)
                child(cell, "Price")
                    ->getComponent<engine::Text>()
                    ->setText(fmt::format("{}", gem ? c.Gem : c.Coin));
            // The listener captures its own copy of the item, so making that copy is part of the
            // timed cost.
            cell.getComponent<engine::Button>()->addListener([c] { benchmark::DoNotOptimize(c.ID.size()); });
        }
        for (const ItemCost& c : rig.wallet->playerBoughtItems.StoreItem)
            make("UI/PlayerItemCell", *rig.own, c);
        state.PauseTiming();
        benchmark::DoNotOptimize(cells(rig));
        // Emptied by hand, since the store's own hiding plays no part here; without it the
        // containers would grow by 168 cells per iteration.
        for (Entity* container : {rig.left, rig.right, rig.own})
            for (engine::Transform* t : container->transform().children())
                World::get().destroy(t->entity());
        World::get().step(1.0f / 60);
        state.ResumeTiming();
    }
    engine::Reset::all();
}

// Unit, repetitions and statistic match the direct side's, so the two "min" rows can be compared
// as they stand.
BENCHMARK(ShowMainStore)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(InstantiateDirectly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
