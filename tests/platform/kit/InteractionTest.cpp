/*
 * Checks what the player can aim at, read, carry, drop and store, using objects placed straight
 * ahead at eye height. A test loads its objects, advances a frame so that the ray finds its
 * target, presses a button and advances again so that the press is handled. Results are read from
 * the InteractionManager, the HUD hint, the task counter and the trace. The bag hooks, the hint
 * hook and KitInventory are static, so tests that install hooks must see to it that these do not
 * reach into a finished test.
 */
#include "KitTestLevel.h"
#include "engine/core/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "platform/kit/Interactable.h"
#include "platform/kit/KitInventory.h"
#include "platform/kit/Pickup.h"
#include "platform/kit/Readable.h"

#include <fmt/format.h>
#include <vector>

namespace kit {
namespace {

using engine::Trace;

class InteractionTest : public test::KitLevel {
protected:
    // The hooks are static and may hold references to a test's local variables, so they are
    // emptied before the next test runs.
    ~InteractionTest() override { InteractionManager::setBagHooks({}); }
    // An object at eye height `z` metres ahead, with these components.
    std::string at(const char* name, float z, const std::string& components, bool trigger = false) const {
        // Doubled braces are fmt's escape for literal JSON braces. The bool prints as true or
        // false, which is valid JSON, and the comma before the extra components is added only when
        // there are some, so an empty string leaves a plain box.
        return fmt::format(R"({{"name": "{}", "position": [0, {}, {}], "components": [
            {{"type": "BoxCollider", "fields": {{"size": [0.5, 0.5, 0.1], "isTrigger": {}}}}}{}{}]}})",
                           name, eyeHeight(), z, trigger, components.empty() ? "" : ", ", components);
    }
    std::string hintLabel() const {
        return world().findByPath("PlayerRig/HUD/Hint")->getComponent<engine::Text>()->text();
    }
};

TEST_F(InteractionTest, ANoteIsAimedReadAndCollectedOnceAndAWallHidesIt) {
    auto loaded = load(at("Note", 2, R"({"type": "Note", "fields": {"prompt": "Read", "isTask": true,
        "text": "The code is under the mat", "panel": "Panel",
        "panelText": "Panel/Text"}})") +
                       R"(, {"name": "Panel", "active": false, "children": [
        {"name": "Text", "components": [{"type": "Text"}]}]})");
    ASSERT_TRUE(loaded.ok()) << loaded.faults[0].text();
    Trace::clear();
    seconds(1.0f / 60.0f);
    auto* note = world().findByPath("Note")->getComponent<Note>();
    EXPECT_EQ(interaction->aimed(), note);
    EXPECT_EQ(hintLabel(), "Read");
    interact();
    interact();
    EXPECT_EQ(note->timesRead(), 2);
    EXPECT_EQ(taskCount, 1) << "collected once";
    EXPECT_TRUE(world().findByPath("Panel")->activeSelf());
    EXPECT_EQ(world().findByPath("Panel/Text")->getComponent<engine::Text>()->text(),
              "The code is under the mat");
    // The aim is found in the first frame after the 0.100 start, and each press is handled one
    // frame later. Both readings are traced, though the task is collected only at the first.
    EXPECT_EQ(Trace::find("kit"), (std::vector<std::string>{"0.117 kit aim Note", "0.117 kit hint \"Read\"",
                                                            "0.133 kit note Note", "0.150 kit note Note"}));
    EXPECT_EQ(Trace::find("event", "OnTaskCompleted").size(), 1u);

    // The wall is 0.2 m thick and stands at z 1, between the eye and the note at z 2. It has no
    // interactable component, so the aim becomes null and the next press must not count as a
    // reading.
    box("Wall", {0, 1.5f, 1}, {4, 3, 0.2f});
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(), nullptr) << "the wall hides the note";
    EXPECT_EQ(hintLabel(), "");
    interact();
    EXPECT_EQ(note->timesRead(), 2);
}

TEST_F(InteractionTest, TheRayPassesPlainTriggersAndStopsAtItsReach) {
    // Zone is a trigger without an interactable, so the ray goes through it to the journal.
    // FarNote lies on the same line but out of reach, so hiding the journal later leaves nothing
    // to aim at.
    ASSERT_TRUE(load(at("Zone", 1, "", true) + "," + at("Journal", 2, R"({"type": "Journal",
        "fields": {"prompt": "Open", "is_A_Task": true}})") +
                     "," + at("FarNote", 3.5f, R"({"type": "Note"})"))
                    .ok());
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(), world().findByPath("Journal")->getComponent<Journal>());
    interact();
    interact();
    EXPECT_EQ(taskCount, 1);
    world().findByPath("Journal")->setActive(false);
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(), nullptr) << "3.5 m is past the 2.5 m reach";
    // The argument is the wanted enabled state, despite the event's name: false switches the
    // manager off and true switches it on.
    EventsManager::DisableInteractionManagerEvent.raise(false);
    EXPECT_FALSE(interaction->enabled());
    EXPECT_EQ(EventsManager::DisableInteractionManagerEvent.size(), 1u) << "assigned, not added";
    EventsManager::DisableInteractionManagerEvent.raise(true);
    EXPECT_TRUE(interaction->enabled());
}

TEST_F(InteractionTest, APickupIsHeldPutBackAndDroppedOnTheFloorWithEachTaskOnce) {
    ASSERT_TRUE(load(fmt::format(R"({{"name": "Shelf", "position": [0, {}, 1]}},)", eyeHeight()) +
                     at("Cup", 1.5f, R"({"type": "Pickup", "fields": {"prompt": "Take", "isPickUpTask": true,
        "isPutBackTask": true, "putBackPlace": "Shelf"}})"))
                    .ok());
    seconds(1.0f / 60.0f);
    engine::Entity* cup = world().findByPath("Cup");
    interact();
    EXPECT_EQ(interaction->held(), cup);
    EXPECT_EQ(&cup->transform().parent()->entity(),
              world().findByPath("PlayerRig/Player/PlayerCamera/HoldPoint"));
    EXPECT_FALSE(cup->getComponent<engine::BoxCollider>()->enabled()) << "no collisions in hand";
    EXPECT_EQ(hintLabel(), "Drop");
    EXPECT_EQ(taskCount, 1);
    // With something in hand, a press puts it back if the putBackPlace is near enough; here the
    // shelf is at z 1 and the hand at about 0.6.
    interact(); // the hand is 0.6 m ahead: within the shelf's reach
    EXPECT_EQ(interaction->held(), nullptr);
    EXPECT_EQ(cup->transform().position(), world().findByPath("Shelf")->transform().position());
    EXPECT_EQ(cup->transform().parent(), nullptr);
    EXPECT_TRUE(cup->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(taskCount, 2);
    // The cup's collider is on again, and this frame lets the ray find it in its new place before
    // the next press.
    seconds(1.0f / 60.0f);
    interact(); // the cup on the shelf is aimed at again
    EXPECT_EQ(interaction->held(), cup);
    // Three metres back, the hand is about 3.4 m from the shelf, so letting go must drop the cup
    // and not put it back.
    player->transform().setPosition(position() + glm::vec3(0, 0, -3));
    seconds(1.0f / 60.0f);
    Trace::clear();
    input->DropButtonPressed();
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->held(), nullptr);
    EXPECT_NEAR(cup->transform().position().y, 0.0f, 1e-3f) << "set on the floor below the hand";
    EXPECT_NEAR(cup->transform().position().z, position().z + 0.6f, 1e-3f);
    EXPECT_EQ(taskCount, 2) << "each task once";
    ASSERT_EQ(Trace::find("kit", "drop").size(), 1u);
    // substr(6) cuts off the time stamp, which is five characters and a space.
    EXPECT_EQ(Trace::find("kit", "drop")[0].substr(6),
              fmt::format("kit drop Cup 0.00 0.00 {:.2f}", position().z + 0.6f));
}

TEST_F(InteractionTest, StoringGoesToTheBagHookThenTheKitInventory) {
    std::vector<std::string> bag;
    InteractionManager::setBagHooks({[&bag](engine::Entity& e) { bag.push_back("held " + e.name()); },
                                     [&bag](engine::Entity& e) { bag.push_back("aimed " + e.name()); }});
    std::vector<std::string> hinted;
    static std::vector<std::string>* watching = nullptr;
    // The hint hook is added once per process through the static initializer, so a repeated run of
    // this test does not add a second one. The hook writes only while watching points to a live
    // list.
    static const bool hooked = (InteractionManager::addHintHook([](InteractionManager&, Interactable& aimed) {
                                    if (watching)
                                        watching->push_back(aimed.entity().name());
                                }),
                                true);
    (void)hooked;
    watching = &hinted;
    ASSERT_TRUE(load(at("Key", 1.5f,
                        R"({"type": "InventoryItem", "fields": {"prompt": "Key", "itemType": "GOLDKEY"}})") +
                     "," +
                     at("Card", 2.2f, R"({"type": "InventoryItem", "fields": {"itemType": "KEYCARD"}})"))
                    .ok());
    seconds(1.0f / 60.0f);
    EXPECT_EQ(hinted, (std::vector<std::string>{"Key"}));
    Trace::clear();
    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_FALSE(world().findByPath("Key")->activeSelf());
    ASSERT_EQ(KitInventory::items().size(), 1u);
    EXPECT_EQ(KitInventory::items()[0].name, "Key");
    EXPECT_TRUE(KitInventory::has(ItemType::GOLDKEY));
    seconds(1.0f / 60.0f);
    engine::Entity* card = world().findByPath("Card");
    interact(); // the card behind is aimed at now: carried
    EXPECT_EQ(interaction->held(), card);
    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->held(), nullptr);
    EXPECT_TRUE(KitInventory::has(ItemType::KEYCARD));
    // The first hook gets a carried object and the second an aimed one. The key was stored
    // straight from the aim, the card from the hand.
    EXPECT_EQ(bag, (std::vector<std::string>{"aimed Key", "held Card"}));
    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_TRUE(world().findByPath("PlayerRig/HUD/InventoryPanel")->activeSelf())
        << "nothing to store: it opens";
    EXPECT_EQ(Trace::find("kit", "store"),
              (std::vector<std::string>{"0.133 kit store Key GOLDKEY", "0.183 kit store Card KEYCARD"}));
    EXPECT_EQ(Trace::find("kit", "inventory").size(), 1u);
    // The hook stays registered after this test, and hinted is about to go out of scope.
    watching = nullptr;
}

TEST_F(InteractionTest, ARemovedInventoryItemCanNoLongerBeCarriedOrStored) {
    ASSERT_TRUE(
        load(at("Cracker", 1.5f, R"({"type": "InventoryItem", "fields": {"itemType": "ITEM"}})")).ok());
    seconds(1.0f / 60.0f);
    engine::Entity* cracker = world().findByPath("Cracker");
    interact();
    ASSERT_EQ(interaction->held(), cracker);
    interaction->Drop();
    // Only the component is destroyed; the entity and its collider stay in the world, so what is
    // tested is that a bare object can be neither aimed at nor stored.
    world().destroy(*cracker->getComponent<InventoryItem>());
    seconds(2.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(), nullptr);
    input->ShowInventory();
    seconds(1.0f / 60.0f);
    EXPECT_TRUE(KitInventory::items().empty());
}

TEST_F(InteractionTest, AnActivatableRunsItsListOnceATaskAndTheHubPressesTheButtons) {
    ASSERT_TRUE(load(at("Drink", 1.5f, R"({"type": "Activatable", "fields": {"prompt": "Drink",
        "isActivateIsATask": true, "onActivate": [
          {"target": "Drink", "component": "Entity", "operation": "SetActive", "argument": false}]}})") +
                     "," + at("Key", 2.2f, R"({"type": "InventoryItem"})"))
                    .ok());
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->hint(), "Drink");
    // Raised on the hub instead of calling InputManager, which shows that the hub's event leads to
    // the same press.
    EventsManager::OnInteractButtonPressed.raise();
    seconds(1.0f / 60.0f);
    EXPECT_FALSE(world().findByPath("Drink")->activeSelf()) << "the content's list ran";
    EXPECT_EQ(taskCount, 1);
    EXPECT_EQ(Trace::find("kit", "activate").size(), 1u);
    // The drink is now inactive, so this frame moves the aim on to the key behind it, at 2.2 m and
    // still within reach.
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(), world().findByPath("Key")->getComponent<InventoryItem>());
    EventsManager::OnShowInventoryBtn.raise();
    seconds(1.0f / 60.0f);
    EXPECT_TRUE(KitInventory::has(ItemType::SIMPLEKEY)) << "the inventory button stored the aimed key";
    input->InteractButtonPressed();
    seconds(3.0f / 60.0f);
    EXPECT_EQ(taskCount, 1) << "a press with nothing aimed at does nothing";
}

} // namespace
} // namespace kit
