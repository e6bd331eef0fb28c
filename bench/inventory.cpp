// The inventory screen's two costs: saving one move from the inventory into the bag (both texts re-read,
// merged into the shared "InventoryData" beside the bought items, the cache written twice), and opening the
// screen (44 slots and 30 icons rebuilt from the saved texts). Each beside the same work done directly:
// nlohmann/json on the same texts with the same preference writes, and the same templates instantiated
// with the same sprites set.
#include "bench/support/Fastest.h"
#include "engine/content/Content.h"
#include "engine/content/JsonRecord.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiComponents.h"
#include "game/economy/PlayerBoughtItems.h"
#include "game/flow/playerPref.h"
#include "game/player/InventorySystem.h"
#include "game/player/RegisterPlayer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::World;

// Used both for the entries seeded into the saved text and for the screen's TotalSlots, so every
// saved entry has a slot. The moves below address entry 3, which must stay inside this range.
constexpr int Slots = 40;
constexpr int Bought = 50;
// The order matters: entry i is named Icons[i % 4], so entry 3 holds "CameraJammer", the name both
// move benchmarks write out by hand. Each name is also the last part of a sprite path under
// "ItemsImage/".
const char* const Icons[] = {"Flashlight", "Lockpick", "Gloves", "CameraJammer"};

// 40 inventory entries (every other one named), 50 bought items, a bag of four.
void seedTexts(int named) {
    PlayerBoughtItems bought;
    for (int i = 0; i < Bought; ++i) {
        ItemCost item;
        item.ID = "Item" + std::to_string(i);
        item.Coin = 10 * i;
        bought.StoreItem.push_back(item);
    }
    InventoryRoot inventory;
    // The first `named` entries take the icon names in turn and the rest stay empty. With 28,
    // entries 0 to 27 are named and 28 to 39 are blank; with 40, none is blank.
    for (int i = 0; i < Slots; ++i)
        inventory.Inventory.push_back({i < named ? Icons[i % 4] : ""});
    std::string text = engine::toJson(bought);
    // The purchases are serialised first and the inventory is written into that text, so one
    // string carries both records and each save has to handle the bought items too.
    playerPref::InventoryData = engine::writeShared(text, inventory);
    // Index 2 is empty because the move benchmarks fill it. The two named entries match the two
    // bag icons the direct opening creates.
    playerPref::BagData = R"({"BagItems":[{"Name":"Flashlight"},{"Name":"Gloves"},{"Name":""},{"Name":""}]})";
    playerPref::saveData();
}

void setUp() {
    engine::Reset::all();
    engine::registerUiComponents();
    registerPlayer();
}

// Sets a field by its registered name. Both the component type and the field must be registered by
// then, so setUp has to run before makeScreen.
void setText(engine::Component& c, const char* field, const char* path) {
    engine::Registry::find("InventorySystem")->field(field)->read(c, engine::Value(path), nullptr);
}

InventorySystem& makeScreen(bool active) {
    Entity& canvas = World::get().createEntity("Canvas");
    canvas.addComponent<engine::Canvas>();
    Entity& e = World::get().createEntity("Inventory", &canvas);
    // Inactive while it is being put together, so the slot areas, template paths and default texts
    // are all in place before the last setActive can open the screen.
    e.setActive(false);
    InventorySystem& s = e.addComponent<InventorySystem>();
    s.TotalSlots = Slots;
    s.ItemSlotArea = &World::get().createEntity("Items", &e);
    s.BagSlotArea = &World::get().createEntity("BagSlots", &e);
    s.InventorySlotPrefab.path = "UI/InventorySlot";
    s.InventoryItemPrefab.path = "UI/InventoryItem";
    s.SlotItemPrefab.path = "UI/InventoryItem";
    setText(s, "ReadInventoryJson", "Inventory/DefaultInventory.json");
    setText(s, "ReadBagJson", "Inventory/DefaultBag.json");
    e.setActive(active);
    return s;
}

// One move there and one back per iteration pair: inventory entry 3 into bag slot 2, and back.
void BM_MoveSave_Game(benchmark::State& state) {
    setUp();
    seedTexts(Slots);
    InventorySystem& s = makeScreen(false);
    bool there = false;
    for (auto _ : state) {
        // Each UpdateSlot is one half of a move: the source is emptied, then the target filled.
        // List 0 is the inventory and 1 the bag, and the flag alternates the direction so the
        // texts never drift from the two seeded layouts.
        if (!there) {
            s.UpdateSlot(0, 3, "");
            s.UpdateSlot(1, 2, "CameraJammer");
        } else {
            s.UpdateSlot(1, 2, "");
            s.UpdateSlot(0, 3, "CameraJammer");
        }
        there = !there;
    }
    benchmark::DoNotOptimize(playerPref::InventoryData.size());
}

void BM_MoveSave_Direct(benchmark::State& state) {
    setUp();
    seedTexts(Slots);
    bool there = false;
    auto set = [](std::string& slot, const char* list, int at, const char* name) {
        // The whole text is parsed and dumped to change one name, bought items included. The
        // ordered variant keeps the keys in the order they were read.
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(slot);
        doc[list][std::size_t(at)]["Name"] = name;
        slot = doc.dump();
        playerPref::saveData();
    };
    for (auto _ : state) {
        if (!there) {
            set(playerPref::InventoryData, "Inventory", 3, "");
            set(playerPref::BagData, "BagItems", 2, "CameraJammer");
        } else {
            set(playerPref::BagData, "BagItems", 2, "");
            set(playerPref::InventoryData, "Inventory", 3, "CameraJammer");
        }
        there = !there;
    }
    benchmark::DoNotOptimize(playerPref::InventoryData.size());
}

// 40 + 4 slots; 28 inventory icons and 2 bag icons.
void BM_OpenScreen_Game(benchmark::State& state) {
    setUp();
    seedTexts(28);
    InventorySystem& s = makeScreen(true);
    // One untimed frame after the first opening, so the loop measures reopening a screen that has
    // already run.
    World::get().step(1.0f / 60);
    for (auto _ : state) {
        s.entity().setActive(false);
        s.entity().setActive(true);
        World::get().step(1.0f / 60);
    }
    benchmark::DoNotOptimize(s.InventoryItemSlots.size());
}

void BM_OpenScreen_Direct(benchmark::State& state) {
    setUp();
    seedTexts(28);
    InventorySystem& s = makeScreen(false);
    Entity& items = *s.ItemSlotArea.get();
    Entity& bag = *s.BagSlotArea.get();
    // Activated once, outside the timing. The component is not toggled in the loop, so the
    // rebuilding there is done by fill.
    s.entity().setActive(true);
    auto fill = [](Entity& area, int slots, int icons) {
        // Walks a copy of the child list, so destroying a child cannot disturb the iteration.
        for (engine::Transform* child : std::vector<engine::Transform*>(area.transform().children()))
            World::get().destroy(child->entity());
        for (int i = 0; i < slots; ++i) {
            Entity& slot = *engine::Content::instantiate("UI/InventorySlot", &area).roots.front();
            // Every slot is created but only the first `icons` get an item: 40 and 28 leave 12
            // bare slots. The sprite goes on the icon's first child, which must carry an Image.
            if (i >= icons)
                continue;
            Entity& icon = *engine::Content::instantiate("UI/InventoryItem", &slot).roots.front();
            icon.setName(Icons[i % 4]);
            icon.transform().child(0).entity().getComponent<engine::Image>()->setSprite(
                engine::Sprite(engine::ResourcePath{std::string("ItemsImage/") + Icons[i % 4]}));
        }
    };
    for (auto _ : state) {
        fill(items, Slots, 28);
        fill(bag, 4, 2);
        // The frame is timed here as in the game's version, so work the world leaves to the step
        // counts on both sides.
        World::get().step(1.0f / 60);
    }
    benchmark::DoNotOptimize(items.transform().childCount());
}

} // namespace

// Google Benchmark may call a function several times while settling the iteration count, and again
// for each repetition, so every benchmark resets and seeds for itself instead of relying on an
// earlier one.
BENCHMARK(BM_MoveSave_Game)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_MoveSave_Direct)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_OpenScreen_Game)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_OpenScreen_Direct)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);

BENCHMARK_MAIN();
