/*
 * Drives swinging and sliding doors in a loaded level, either by walking the player up and
 * pressing interact or by calling the door directly. Each scene is JSON that the shared level
 * fixture writes and loads beside the player rig. Time moves only when a test advances it, so
 * trace rows can be compared together with their time stamps. Keys go into the static KitInventory
 * before the door is asked again, and the door matches them by ItemType. The last test loads
 * broken content and compares the fault's path and message.
 */
#include "platform/kit/Door.h"

#include "KitTestLevel.h"
#include "engine/core/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "platform/kit/Activatable.h"
#include "platform/kit/KitInventory.h"

#include <vector>

namespace kit {
namespace {

using engine::Trace;

class DoorTest : public test::KitLevel {};

// The hinge sits at x -0.6 and the 1.2 m wide panel at +0.6 from it, so the shut panel is centred
// on the door yet turns about its edge. The handle is a trigger in front of the panel whose
// Activatable names the door, which is how an aimed press reaches SwingDoor.
const char* swingDoor = R"({"name": "Door", "position": [0, 0, 3], "components": [
  {"type": "SwingDoor", "fields": {"leaf": "Door/Hinge", "internallyLocked": true, "requiredKeyType": "GOLDKEY"}}],
 "children": [{"name": "Hinge", "position": [-0.6, 0, 0], "children": [
   {"name": "Panel", "position": [0.6, 1.25, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [1.2, 2.5, 0.1]}}, {"type": "RigidBody", "fields": {"isKinematic": true}}],
    "children": [{"name": "Handle", "position": [0, 0.4, -0.1], "components": [
      {"type": "BoxCollider", "fields": {"size": [1.0, 1.0, 0.05], "isTrigger": true}},
      {"type": "Activatable", "fields": {"door": "Door"}}]}]}]}]})";

TEST_F(DoorTest, ALockedSwingDoorBlocksUntilTheRightKeyOpensIt) {
    ASSERT_TRUE(load(swingDoor).ok());
    auto* door = world().findByPath("Door")->getComponent<SwingDoor>();
    engine::ScriptedInput::move({0, 1});
    seconds(2.0f);
    engine::ScriptedInput::move({0, 0});
    // The door at z 3, less half the 0.1 m panel and the capsule's 0.4 m, gives 2.55; two seconds
    // of free walking would have reached about 4.
    EXPECT_NEAR(position().z, 3 - 0.05f - 0.4f, 0.05f) << "the shut leaf stops the capsule";
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->aimed(),
              world().findByPath("Door/Hinge/Panel/Handle")->getComponent<Activatable>());
    EXPECT_EQ(interaction->hint(), "Locked");
    Trace::clear();
    interact();
    KitInventory::add("Key", ItemType::SIMPLEKEY);
    interact();
    EXPECT_FALSE(door->isOpen()) << "a key of another type";
    KitInventory::add("GoldKey", ItemType::GOLDKEY);
    seconds(1.0f / 60.0f);
    EXPECT_EQ(interaction->hint(), "Open");
    interact();
    EXPECT_TRUE(door->isOpen());
    EXPECT_FALSE(door->internallyLocked());
    EXPECT_TRUE(KitInventory::has(ItemType::GOLDKEY)) << "kept: the door does not use keys up";
    // The level starts at 0.100, so 2 s and one frame make 2.117 and the first two presses are
    // handled at 2.133 and 2.150. One more frame refreshes the hint, and the third press unlocks
    // and opens in the same frame, 2.183.
    EXPECT_EQ(Trace::find("door"),
              (std::vector<std::string>{"2.133 door Door locked", "2.150 door Door locked",
                                        "2.183 door Door unlocked", "2.183 door Door open"}));
    seconds(0.5f);
    EXPECT_NEAR(door->openAmount(), 0.5f, 0.02f);
    seconds(0.6f);
    // About 1.1 s after the press the swing is over, and the amount must rest at exactly 1 instead
    // of running past it.
    EXPECT_EQ(door->openAmount(), 1.0f);
    EXPECT_NEAR(world().findByPath("Door/Hinge")->transform().forward().x, 1.0f, 1e-4f) << "swung 90 degrees";
    engine::ScriptedInput::move({0, 1});
    seconds(1.5f);
    EXPECT_GT(position().z, 4.0f) << "through the open door";
}

TEST_F(DoorTest, ASlidingDoorUsesItsKeyAndTakesItsLocksFromTheSetter) {
    ASSERT_TRUE(load(R"({"name": "Gate", "position": [5, 0, 5], "components": [
      {"type": "SlidingDoor", "fields": {"leaf": "Gate/Leaf", "slideOffset": [1.5, 0, 0], "openTime": 0.5,
        "internallyLocked": true, "consumeKeyOnInternalUnlock": true}}],
      "children": [{"name": "Leaf", "position": [0, 1.25, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [1.5, 2.5, 0.1]}}]}]})")
                    .ok());
    auto* gate = world().findByPath("Gate")->getComponent<SlidingDoor>();
    EXPECT_EQ(gate->requiredKeyType(), ItemType::SIMPLEKEY) << "the default key";
    KitInventory::add("Key", ItemType::SIMPLEKEY);
    // Called without aiming and without a frame, so unlocking, using up the key and opening must
    // all happen inside this one call.
    gate->Interact();
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(KitInventory::has(ItemType::SIMPLEKEY)) << "used up";
    seconds(0.25f);
    // Half of the 0.5 s openTime has passed, so the leaf is at half of its 1.5 m offset.
    EXPECT_NEAR(world().findByPath("Gate/Leaf")->transform().localPosition().x, 0.75f, 0.05f);
    gate->Close();
    seconds(0.6f);
    // Compared exactly: closing has to end on the leaf's starting position, not merely near it.
    EXPECT_EQ(world().findByPath("Gate/Leaf")->transform().localPosition(), glm::vec3(0, 1.25f, 0));

    Trace::clear();
    gate->SetDoorData(true, true, false, ItemType::KEYCARD);
    EXPECT_TRUE(gate->externallyLocked());
    EXPECT_TRUE(gate->internallyLocked());
    EXPECT_FALSE(gate->consumeKeyOnInternalUnlock());
    EXPECT_EQ(gate->requiredKeyType(), ItemType::KEYCARD);
    EXPECT_EQ(gate->prompt(), "Locked");
    KitInventory::add("Card", ItemType::KEYCARD);
    gate->Interact();
    EXPECT_FALSE(gate->isOpen()) << "the key does not open an external lock";
    gate->ExternalUnlock();
    EXPECT_EQ(gate->prompt(), "Open") << "the key is there for the internal lock";
    gate->Interact();
    EXPECT_TRUE(gate->isOpen());
    EXPECT_TRUE(KitInventory::has(ItemType::KEYCARD));
    EXPECT_EQ(gate->prompt(), "Close");
    // No time passes after 0.1 + 0.25 + 0.6 s, hence 0.950 on each row. The first "unlocked" is
    // the external lock, the second the internal one that the key opens.
    EXPECT_EQ(Trace::find("door"),
              (std::vector<std::string>{"0.950 door Gate locked", "0.950 door Gate unlocked",
                                        "0.950 door Gate unlocked", "0.950 door Gate open"}));
}

TEST_F(DoorTest, ALeaflessDoorAndAnIncompletePlayerAreContentFaults) {
    struct Case {
        const char* object;
        const char* fault;
    };
    // Each case breaks one rule, so exactly one fault is expected. A leaf written as null is
    // reported at its field, while a leaf left out is reported at the component.
    for (
        Case c :
        {Case{R"({"name": "D", "components": [{"type": "SwingDoor"}]})",
              "/objects/0/components/0: SwingDoor: a door needs a leaf object to move"},
         Case{R"({"name": "D", "components": [{"type": "SlidingDoor", "fields": {"leaf": null}}]})",
              "/objects/0/components/0/fields/leaf: SlidingDoor: a door needs a leaf object to move"},
         Case{
             R"({"name": "P", "children": [{"name": "C", "components": [{"type": "Camera"}]}],
                           "components": [{"type": "PlayerController", "fields": {"playerCamera": "P/C"}}]})",
             "/objects/0/components/0: PlayerController: a player needs a CharacterController on its object"},
         Case{
             R"({"name": "P", "components": [{"type": "CharacterController"}, {"type": "PlayerController"}]})",
             "/objects/0/components/1: PlayerController: a player needs a camera (playerCamera)"}}) {
        engine::Content::Result r = load(c.object);
        ASSERT_EQ(r.faults.size(), 1u) << c.object;
        const std::string text = r.faults[0].text();
        EXPECT_NE(text.find(c.fault), std::string::npos) << text;
        EXPECT_TRUE(r.roots.empty());
    }
}

} // namespace
} // namespace kit
