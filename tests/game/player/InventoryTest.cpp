/*
 * Plays item moves between the inventory screen and the bag, and checks the JSON texts they leave
 * in the preferences as well as the icons in the slots. Both screens are built from the shipped
 * prefabs and defaults, and a move sends the drag and drop events in the order a finger would
 * cause them. "InventoryData" and "BagData" are the shared state: a change made by one component
 * reaches another through these texts. The inventory text also holds the wallet's members, which
 * have to survive an item move. Seeding must come before a screen is opened, because opening is
 * when the text is read into slots.
 */
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiComponents.h"
#include "game/flow/playerPref.h"
#include "game/player/Drag.h"
#include "game/player/Drop.h"
#include "game/player/InGameInventorySystem.h"
#include "game/player/InventorySystem.h"
#include "game/player/RegisterPlayer.h"
#include "tests/game/ui/MenuRig.h"

#include <gtest/gtest.h>

namespace {

using engine::Entity;
using engine::Prefs;

// The wallet's two members as they stand inside the inventory text, without outer braces, so that
// tests can build a whole object from them or look for them at its start.
constexpr const char* Bought = R"("StoreItem":[],"PlayerSelectionItems":[])";

class InventoryTest : public testing::Test {
protected:
    MenuRig menus;
    Entity& canvas = world().createEntity("Canvas");

    InventoryTest() {
        // Component types are registered before any screen is built, because setText looks them up
        // by name and uses the result without a check for null.
        engine::registerUiComponents();
        registerPlayer();
        canvas.addComponent<engine::Canvas>();
    }

    static engine::World& world() { return engine::World::get(); }
    // One frame is a sixtieth of a second, so the tests count a delay of 2 s as 120 frames.
    static void frame() { world().step(1.0f / 60); }

    static void setText(engine::Component& c, const char* type, const char* field, const char* path) {
        // Sets an asset field by name through the registry, from a path as text. The read must
        // succeed, or the assertion fails and names the problem here instead of in a later slot
        // check.
        ASSERT_TRUE(engine::Registry::find(type)->field(field)->read(c, engine::Value(path), nullptr));
    }

    // The inventory screen with `slots` inventory slots and the shipped defaults, opened at once.
    InventorySystem& screen(int slots = 12) {
        Entity& e = world().createEntity("Inventory", &canvas);
        // Kept inactive until the slots, prefabs and default texts are set, since activating it
        // opens the screen with whatever is set by then.
        e.setActive(false);
        InventorySystem& s = e.addComponent<InventorySystem>();
        s.TotalSlots = slots;
        s.ItemSlotArea = &world().createEntity("Items", &e);
        s.BagSlotArea = &world().createEntity("BagSlots", &e);
        s.InventorySlotPrefab.path = "UI/InventorySlot";
        s.InventoryItemPrefab.path = "UI/InventoryItem";
        s.SlotItemPrefab.path = "UI/InventoryItem";
        setText(s, "InventorySystem", "ReadInventoryJson", "Inventory/DefaultInventory.json");
        setText(s, "InventorySystem", "ReadBagJson", "Inventory/DefaultBag.json");
        e.setActive(true);
        frame();
        return s;
    }

    // A bag component on an object named `name` with `slots` slots (0 for an item's own bag).
    InGameInventorySystem& bag(const std::string& name, int slots) {
        // The object's name matters: AddItem stores it as the item's name, so a bag on an object
        // "B" adds the entry "B".
        Entity& e = world().createEntity(name, &canvas);
        e.setActive(false);
        InGameInventorySystem& b = e.addComponent<InGameInventorySystem>();
        b.TotalSlots = slots;
        b.InventorySlotsArea = &world().createEntity("Slots", &e);
        b.InventorySlotPrefab.path = "UI/InventorySlot";
        b.SlotItemPrefab.path = "UI/BagItem";
        setText(b, "InGameInventorySystem", "ReadBagJson", "Inventory/DefaultBag.json");
        e.setActive(true);
        frame();
        return b;
    }

    static void reopen(engine::Component& c) {
        // Switching the object off and on opens the screen again, which rebuilds the icons from
        // the saved text. The reference to the component stays valid.
        c.entity().setActive(false);
        c.entity().setActive(true);
        frame();
    }

    static Entity* iconIn(const engine::Ref<Entity>& slot) {
        // An icon is the first child of its slot. The result is null both for an empty slot and
        // for a slot that no longer exists, so a caller that dereferences it must know the slot is
        // filled.
        Entity* s = slot.get();
        return s && s->transform().childCount() > 0 ? &s->transform().child(0).entity() : nullptr;
    }
    static std::string itemIn(const engine::Ref<Entity>& slot) {
        Entity* icon = iconIn(slot);
        return icon ? icon->name() : "";
    }

    // A finger drags `icon` and lets go over `target` (nullptr: over no slot).
    static void move(Entity& icon, Entity* target) {
        // The drop comes before the end of the drag, so that the end can tell whether a slot took
        // the icon or it has to go back. The icon needs a Drag component and the target a Drop
        // component, as neither is checked. The closing frame lets the result settle before the
        // slots are read.
        engine::PointerEvent event;
        event.dragged = &icon;
        Drag& drag = *icon.getComponent<Drag>();
        drag.onBeginDrag(event);
        drag.onDrag(event);
        if (target)
            target->getComponent<Drop>()->onDrop(event);
        drag.onEndDrag(event);
        frame();
    }

    static void seed(const std::string& inventory, const std::string& bagText) {
        Prefs::setString("InventoryData", inventory);
        Prefs::setString("BagData", bagText);
    }
};

TEST_F(InventoryTest, MovesSaveBothEntriesAndReopeningShowsThem) {
    seed(R"({"Inventory":[{"Name":"A"},{"Name":"B"}]})",
         R"({"BagItems":[{"Name":""},{"Name":""},{"Name":""},{"Name":""}]})");
    InventorySystem& s = screen();
    ASSERT_EQ(s.InventoryItemSlots.size(), 12u);
    ASSERT_EQ(s.BagItemSlots.size(), 4u);
    EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "A");
    EXPECT_EQ(itemIn(s.InventoryItemSlots[1]), "B");

    // The saved list holds two entries but the target is slot 5, so it grows to six and no
    // further, although the screen has twelve slots. Entry 0 stays as an empty name, which keeps
    // entry and slot numbers equal.
    move(*iconIn(s.InventoryItemSlots[0]), s.InventoryItemSlots[5].get());
    EXPECT_EQ(Prefs::getString("InventoryData"),
              R"({"Inventory":[{"Name":""},{"Name":"B"},{"Name":""},{"Name":""},{"Name":""},{"Name":"A"}]})");
    EXPECT_EQ(engine::Trace::find("ui", "drop").size(), 1u);
    // Reads the text back, to prove that the icons match what was saved and not just what was
    // dragged.
    reopen(s);
    EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "");
    EXPECT_EQ(itemIn(s.InventoryItemSlots[1]), "B");
    EXPECT_EQ(itemIn(s.InventoryItemSlots[5]), "A");

    // A second move: each item once in the text.
    move(*iconIn(s.InventoryItemSlots[1]), s.InventoryItemSlots[0].get());
    EXPECT_EQ(Prefs::getString("InventoryData"),
              R"({"Inventory":[{"Name":"B"},{"Name":""},{"Name":""},{"Name":""},{"Name":""},{"Name":"A"}]})");

    // A drop on a full slot and a release over nothing change no text; the icons go back.
    const std::string before = Prefs::getString("InventoryData");
    // The same icon is used for both failed moves, so the second one also shows that an icon that
    // went back can be dragged again.
    Entity& a = *iconIn(s.InventoryItemSlots[5]);
    move(a, s.InventoryItemSlots[0].get());
    EXPECT_EQ(Prefs::getString("InventoryData"), before);
    EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "B");
    EXPECT_EQ(itemIn(s.InventoryItemSlots[5]), "A");
    move(a, nullptr);
    EXPECT_EQ(Prefs::getString("InventoryData"), before);
    EXPECT_EQ(itemIn(s.InventoryItemSlots[5]), "A");
    // One return for the refused drop and one for the release over nothing.
    EXPECT_EQ(engine::Trace::find("ui", "return").size(), 2u);
    // An icon left without raycasts could not be picked up again.
    EXPECT_TRUE(a.getComponent<engine::Image>()->raycastTarget());
    // The slot it returned to still refuses another item.
    move(*iconIn(s.InventoryItemSlots[0]), s.InventoryItemSlots[5].get());
    EXPECT_EQ(Prefs::getString("InventoryData"), before);
    EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "B");
    EXPECT_EQ(world().findByPath("Canvas/Inventory/g"), nullptr);
}

TEST_F(InventoryTest, AnItemIntoBagSlot2IsSeenByTheInLevelBag) {
    seed(R"({"Inventory":[{"Name":"Flashlight"}]})", R"({"BagItems":[{"Name":""}]})");
    InventorySystem& s = screen();
    // The bag text has a single entry and the target is slot 2, so two entries are added. The
    // inventory keeps its only entry with an empty name.
    move(*iconIn(s.InventoryItemSlots[0]), s.BagItemSlots[2].get());
    // The short bag list grows to reach the slot.
    EXPECT_EQ(Prefs::getString("BagData"), R"({"BagItems":[{"Name":""},{"Name":""},{"Name":"Flashlight"}]})");
    EXPECT_EQ(Prefs::getString("InventoryData"), R"({"Inventory":[{"Name":""}]})");
    // The panel is created after the move, so what it shows can have come only from the saved
    // text.
    InGameInventorySystem& panel = bag("BagPanel", 4);
    EXPECT_EQ(itemIn(panel.ItemSlots[2]), "Flashlight");
    EXPECT_EQ(itemIn(panel.ItemSlots[0]), "");
}

TEST_F(InventoryTest, TheTwoRecordsShareInventoryData) {
    // A first start after the wallet stored its fresh record: the default items appear, the wallet's stay.
    Prefs::setString("InventoryData", std::string("{") + Bought + "}");
    InventorySystem& s = screen();
    EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "Flashlight");
    EXPECT_EQ(itemIn(s.InventoryItemSlots[1]), "Lockpick");
    const std::string seeded = Prefs::getString("InventoryData");
    // A find result of 0 means that the text starts this way: the wallet's members come first and
    // the new "Inventory" member follows them. The items after the first are left unchecked here.
    EXPECT_EQ(seeded.find(std::string("{") + Bought + ",\"Inventory\":[{\"Name\":\"Flashlight\"}"), 0u)
        << seeded;
    move(*iconIn(s.InventoryItemSlots[0]), s.InventoryItemSlots[3].get());
    EXPECT_EQ(Prefs::getString("InventoryData").find(std::string("{") + Bought), 0u);
    // No bag text was seeded, so these four empty entries come from the bag's default.
    EXPECT_EQ(Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":""},{"Name":""},{"Name":""},{"Name":""}]})");
    // A record without an "Inventory" member is a normal first start and not a damaged text, so
    // nothing is logged.
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(InventoryTest, ACorruptTextStartsFromTheDefaultAndIsKeptOnce) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    // All cases share one store. The copy made in the first case is still there in the later ones,
    // which is how the test sees that it is not replaced.
    for (const Case& c : std::vector<Case>{
             {"not json", "1:2: syntax error"},
             {"[1]", "expected an object"},
             {R"({"StoreItem":[{"ID":"Map"}],"Inventory":5})", "/Inventory: expected an array"},
             {R"({"Inventory":[{"Name":3}],"StoreItem":[]})", "/Inventory/0/Name: expected a string"},
         }) {
        engine::Log::clear();
        Prefs::setString("InventoryData", c.text);
        InventorySystem& s = screen();
        EXPECT_EQ(engine::Log::errorCount(), 1u) << c.text;
        ASSERT_FALSE(engine::Log::lines().empty());
        const std::string& line = engine::Log::lines().back().text;
        EXPECT_NE(line.find("\"InventoryData\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.pointer), std::string::npos) << line;
        // Opening reports the bad text and shows the defaults but leaves the text in place. It is
        // replaced by the first change, here the move below.
        EXPECT_EQ(Prefs::getString("InventoryData"), c.text);
        EXPECT_EQ(itemIn(s.InventoryItemSlots[0]), "Flashlight") << c.text;
        move(*iconIn(s.InventoryItemSlots[0]), s.InventoryItemSlots[3].get());
        // Copied once, before the first write over an unreadable text: later ones leave that copy.
        EXPECT_EQ(Prefs::getString("InventoryData.corrupt"), "not json");
        const std::string written = Prefs::getString("InventoryData");
        EXPECT_NE(written.find(R"("Inventory":[{"Name":""},{"Name":"Lockpick"})"), std::string::npos)
            << written;
        // The last two texts are valid objects with just a bad inventory part, so the wallet's
        // member can be carried over. The first two hold no members to keep.
        if (std::string(c.text).find("StoreItem") != std::string::npos) {
            EXPECT_NE(written.find("\"StoreItem\""), std::string::npos) << written;
        }
        // Removes this case's screen before the next one is created under the same name. The frame
        // lets the destruction take effect.
        world().destroy(s.entity());
        frame();
    }
}

TEST_F(InventoryTest, InLevelBagAddsTapsAndKeepsOthersChanges) {
    seed("", R"({"BagItems":[{"Name":"A"},{"Name":""},{"Name":""},{"Name":""}]})");
    InGameInventorySystem& panel = bag("BagPanel", 4);
    EXPECT_EQ(itemIn(panel.ItemSlots[0]), "A");
    // Starts from the HUD, so that both the switch to the bag popup and the way back can be seen.
    menus.ui.LoadPopup(Popups::HUD);

    // With no slots of its own this bag shows nothing, but AddItem still works on the shared text
    // and fills the first empty entry, number 1.
    InGameInventorySystem& b = bag("B", 0);
    b.AddItem();
    EXPECT_EQ(Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":"A"},{"Name":"B"},{"Name":""},{"Name":""}]})");
    EXPECT_TRUE(menus.shown(Popups::Bag));
    // 115 frames are about 1.92 s and the popup is still open. Ten more make about 2.08 s, past
    // the 2 s delay, and the HUD is back.
    for (int i = 0; i < 115; ++i)
        frame();
    EXPECT_TRUE(menus.shown(Popups::Bag));
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(menus.shown(Popups::HUD));

    // With A still shown in slot 0, B is not shown when the panel opens again.
    reopen(panel);
    EXPECT_EQ(itemIn(panel.ItemSlots[1]), "");

    // The inventory screen changed the bag meanwhile: the panel's next change keeps that.
    Prefs::setString("BagData", R"({"BagItems":[{"Name":"A"},{"Name":"B"},{"Name":"X"},{"Name":""}]})");
    // Tapping A: entry 0 empty, the icon gone, the HUD back 2 s later.
    iconIn(panel.ItemSlots[0])->getComponent<engine::Button>()->click();
    // X was stored after the panel opened and is still here, so the panel works from the current
    // text and not from the list it loaded. Writing that old list would lose both B and X.
    EXPECT_EQ(Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":""},{"Name":"B"},{"Name":"X"},{"Name":""}]})");
    // Puts the bag popup up again, so that the return to the HUD must come from the delay that the
    // tap started.
    menus.ui.LoadPopup(Popups::Bag);
    for (int i = 0; i < 125; ++i)
        frame();
    EXPECT_EQ(itemIn(panel.ItemSlots[0]), "");
    EXPECT_TRUE(menus.shown(Popups::HUD));

    // A full bag: AddItem changes nothing and still opens the popup.
    const std::string full = R"({"BagItems":[{"Name":"A"},{"Name":"B"},{"Name":"C"},{"Name":"D"}]})";
    Prefs::setString("BagData", full);
    // The new name "E" is in none of the four entries, so even overwriting one of them would
    // change the text and fail the check.
    bag("E", 0).AddItem();
    EXPECT_EQ(Prefs::getString("BagData"), full);
    EXPECT_TRUE(menus.shown(Popups::Bag));

    // A short list: removing past its end grows it.
    Prefs::setString("BagData", R"({"BagItems":[{"Name":"A"}]})");
    // Entry 3 lies past a list of one, so three empty entries are added and A stays untouched.
    panel.RemoveItem(3);
    EXPECT_EQ(Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":"A"},{"Name":""},{"Name":""},{"Name":""}]})");
}

TEST_F(InventoryTest, ACorruptBagKeepsItsCopyAndTheInventory) {
    seed(R"({"Inventory":[{"Name":"Key"}]})", R"({"BagItems":"x"})");
    // The bag has no slots but still reads the text when it opens, which gives the one error
    // before anything is added.
    InGameInventorySystem& b = bag("B", 0);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::lines().back().text.find("/BagItems") != std::string::npos);
    b.AddItem();
    EXPECT_EQ(Prefs::getString("BagData.corrupt"), R"({"BagItems":"x"})");
    // The unreadable text is replaced by the default of four empty entries, and B takes the first.
    // The damage to the bag leaves the inventory text as it was.
    EXPECT_EQ(Prefs::getString("BagData"),
              R"({"BagItems":[{"Name":"B"},{"Name":""},{"Name":""},{"Name":""}]})");
    EXPECT_EQ(Prefs::getString("InventoryData"), R"({"Inventory":[{"Name":"Key"}]})");
    // Copied once: a second unreadable text leaves the first copy.
    Prefs::setString("BagData", "nope");
    b.AddItem();
    EXPECT_EQ(Prefs::getString("BagData.corrupt"), R"({"BagItems":"x"})");
}

TEST_F(InventoryTest, ADragWhoseScreenIsGoneWritesNothing) {
    seed(R"({"Inventory":[{"Name":"A"}]})",
         R"({"BagItems":[{"Name":""},{"Name":""},{"Name":""},{"Name":""}]})");
    InventorySystem& s = screen(2);
    // The drag is played by hand because the link to the screen has to be cut between its start
    // and the drop, which the move helper cannot do.
    Entity& icon = *iconIn(s.InventoryItemSlots[0]);
    Drag& drag = *icon.getComponent<Drag>();
    engine::PointerEvent event;
    event.dragged = &icon;
    drag.onBeginDrag(event);
    // An empty reference is what the drag would hold if its screen were gone. The drop on the free
    // slot 1 would otherwise be a valid move and change the text.
    drag.IS = engine::Ref<InventorySystem>();
    s.InventoryItemSlots[1]->getComponent<Drop>()->onDrop(event);
    drag.onEndDrag(event);
    EXPECT_EQ(Prefs::getString("InventoryData"), R"({"Inventory":[{"Name":"A"}]})");
}

} // namespace
