/*
 * Checks the keypad lock from code generation to the opened door, along with a trigger volume that
 * sets a door's locks and a controller that reports level completion after a delay. A keypad makes
 * its four-digit code on its first frame and publishes it through
 * EventsManager::DoorCodeGenerator, which the note displays; EnterDigit then collects digits and
 * judges them at the fourth. The fixture's door starts externally locked, so that flag is the main
 * result the tests read. Waits are checked by advancing game time to just before and just after
 * the expected moment.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/flow/EventsManager.h"
#include "game/puzzles/DemoSecuritySystem.h"
#include "game/puzzles/DoorBehaviourTriggered.h"
#include "game/puzzles/DoorCodeText.h"
#include "game/puzzles/DoorLock_Controller.h"
#include "platform/kit/Activatable.h"
#include "platform/kit/Door.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::World;

engine::DataAsset<engine::Material> material(std::string name) {
    // The material exists only in memory. Its path is built from m->name because `name` has
    // already been moved from by then.
    auto m = std::make_shared<engine::Material>();
    m->name = std::move(name);
    return engine::DataAsset<engine::Material>(m, "Materials/" + m->name);
}

// Counts OnTaskCompleted and OnLevelCompleted raises.
class KeypadHubLog : public engine::Component {
public:
    // Plain counters are enough here, since the tests ask how often an event came and not in which
    // order.
    int tasks = 0;
    int levels = 0;
    void task() { ++tasks; }
    void level() { ++levels; }

protected:
    void onEnable() override {
        EventsManager::OnTaskCompleted.subscribe<&KeypadHubLog::task>(*this);
        EventsManager::OnLevelCompleted.subscribe<&KeypadHubLog::level>(*this);
    }
    void onDisable() override {
        EventsManager::OnTaskCompleted.unsubscribe<&KeypadHubLog::task>(*this);
        EventsManager::OnLevelCompleted.unsubscribe<&KeypadHubLog::level>(*this);
    }
};

// The hub log, note and door are built for every test, while the keypad is built on request
// because some tests need it incomplete or in large numbers.
class DoorCodeLockTest : public testing::Test {
protected:
    DoorCodeLockTest() {
        hub = &world.createEntity("Hub").addComponent<KeypadHubLog>();
        engine::Entity& noteObject = world.createEntity("Note");
        note = &noteObject.addComponent<DoorCodeText>();
        note->codeText = &noteObject.addComponent<engine::Text>();
        door = &world.createEntity("Door").addComponent<kit::SlidingDoor>();
        // The first argument is the external lock, the one a correct code releases. Calling this
        // again with the same values locks the door anew.
        door->SetDoorData(true, false, false, kit::ItemType::SIMPLEKEY);
    }
    // A keypad with every part; the parts named in `without` are left out.
    DemoSecuritySystem& keypad(const std::string& without = "") {
        // `without` is searched for words, so "display speaker light doors" leaves out all four
        // parts. Child objects and the speaker are created before the component, so they are
        // already in place when it looks for them.
        engine::Entity& e = world.createEntity("Keypad");
        if (without.find("display") == std::string::npos) {
            // The text sits three levels below the keypad, under a canvas and a background, so
            // finding it takes a search deeper than the direct children.
            engine::Entity& canvas = world.createEntity("DisplayCanvas", &e);
            engine::Entity& background = world.createEntity("DisplayBackground", &canvas);
            display = &world.createEntity("DisplayText", &background).addComponent<engine::Text>();
        }
        if (without.find("speaker") == std::string::npos)
            e.addComponent<engine::AudioSource>();
        if (without.find("light") == std::string::npos)
            light = &world.createEntity("StatusLight", &e).addComponent<engine::MeshRenderer>();
        DemoSecuritySystem& k = e.addComponent<DemoSecuritySystem>();
        if (without.find("doors") == std::string::npos)
            k.doorsToControl.push_back(door);
        k.statusLightNeutral = material("StatusNeutral");
        k.statusLightOkay = material("StatusOkay");
        k.statusLightError = material("StatusError");
        k.correctCodeSound = engine::AudioClip::create("Correct", 0.5);
        k.incorrectCodeSound = engine::AudioClip::create("Wrong", 0.5);
        // The code is made in this first step, so doorCode and digitCode may be read only after
        // keypad() has returned.
        world.step(1.0f / 60);
        return k;
    }
    // No time passes between the digits, so a whole code is entered and judged within one frame.
    void type(DemoSecuritySystem& k, const std::vector<int>& code) {
        for (int digit : code)
            k.EnterDigit(digit);
    }
    // Changes only the last digit, so the first three match. Modulo 9 keeps it in the valid range
    // and always different: 3 becomes 4, and 8 becomes 0. The code must hold at least four
    // entries.
    std::vector<int> wrongOf(const std::vector<int>& code) {
        std::vector<int> wrong = code;
        wrong[3] = (wrong[3] + 1) % 9;
        return wrong;
    }
    World& world = World::get();
    KeypadHubLog* hub = nullptr;
    DoorCodeText* note = nullptr;
    kit::SlidingDoor* door = nullptr;
    // This and `light` stay null when the keypad is built without that part, or not built at all.
    engine::Text* display = nullptr;
    engine::MeshRenderer* light = nullptr;
};

TEST_F(DoorCodeLockTest, CodesAreFourDigitsZeroToEightShownOnTheNote) {
    // Ten slots, one more than the valid digits need, so that a stray 9 is counted instead of
    // written out of bounds.
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 10000; ++i)
        world.createEntity("Pad").addComponent<DemoSecuritySystem>().doorsToControl.push_back(door);
    std::vector<std::string> codes;
    // The address of `codes` serves as the subscription's key, and the handler is removed by that
    // key before the vector goes out of scope.
    EventsManager::DoorCodeGenerator.subscribe(&codes, [&](std::string code) { codes.push_back(code); });
    world.step(1.0f / 60);
    EventsManager::DoorCodeGenerator.unsubscribe(&codes);
    ASSERT_EQ(codes.size(), 10000u);
    for (const std::string& code : codes) {
        ASSERT_EQ(code.size(), 4u);
        for (char c : code)
            ++seen[c - '0'];
    }
    EXPECT_EQ(seen[9], 0) << "the upper bound 9 is exclusive";
    // 10000 codes of 4 digits spread over 9 values average about 4444 each, so 4000 leaves ample
    // room for chance.
    for (int d = 0; d <= 8; ++d)
        EXPECT_GT(seen[d], 4000) << d;
    // All pads publish to the same note, and the last code published is the one that stays.
    EXPECT_EQ(note->codeText->text(), codes.back());
}

TEST_F(DoorCodeLockTest, CorrectCodeUnlocksEveryTimeAndCompletesTheTaskOnce) {
    DemoSecuritySystem& k = keypad();
    // Set after the keypad's first frame, which is early enough because the flag matters only when
    // a code is accepted.
    k.isDoorUnlockATask = true;
    EXPECT_EQ(note->codeText->text(), k.digitCode);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
    type(k, k.doorCode);
    EXPECT_FALSE(door->externallyLocked());
    EXPECT_EQ(hub->tasks, 1);
    // The keypad clears its own flag on the first success, which is why the second unlock below
    // adds no task.
    EXPECT_FALSE(k.isDoorUnlockATask);
    EXPECT_TRUE(engine::Log::contains("Door Unlocked"));
    EXPECT_EQ(light->materialName(), "StatusOkay");
    EXPECT_EQ(display->text(), k.digitCode) << "the display keeps the four digits";
    // The digit count is reset at once although the text stays, so the next press begins a new
    // entry.
    EXPECT_EQ(k.numberOfDigitsEntered, 0);
    // Locks the door again, otherwise the second code would have nothing to prove.
    door->SetDoorData(true, false, false, kit::ItemType::SIMPLEKEY);
    type(k, k.doorCode);
    EXPECT_FALSE(door->externallyLocked()) << "a second correct code unlocks again";
    EXPECT_EQ(hub->tasks, 1) << "but the task completes once";
}

TEST_F(DoorCodeLockTest, WrongCodeShowsTheErrorLightForItsDuration) {
    DemoSecuritySystem& k = keypad();
    type(k, wrongOf(k.doorCode));
    EXPECT_TRUE(engine::Log::contains("Wrong code Entered"));
    EXPECT_TRUE(door->externallyLocked());
    EXPECT_EQ(light->materialName(), "StatusError");
    EXPECT_TRUE(k.haveResult);
    // 1.4 s and then 0.15 s more bracket the 1.5 s the error light lasts.
    world.advance(1.4, 0.05f);
    EXPECT_EQ(light->materialName(), "StatusError");
    world.advance(0.15, 0.05f);
    EXPECT_EQ(light->materialName(), "StatusNeutral") << "back to neutral after 1.5 s";
    EXPECT_FALSE(k.haveResult);
    // The countdown is refilled when the result ends, so the next error also gets its full time.
    EXPECT_FLOAT_EQ(k.resultCounter, 1.5f);
    k.EnterDigit(k.doorCode[0]);
    EXPECT_EQ(display->text(), std::to_string(k.doorCode[0])) << "the next press shows that digit alone";
    // The first digit was pressed above, so these three complete the code.
    type(k, {k.doorCode[1], k.doorCode[2], k.doorCode[3]});
    EXPECT_FALSE(door->externallyLocked()) << "a fresh entry is accepted at once";
}

TEST_F(DoorCodeLockTest, ClearCodeMidEntryAndBadDigits) {
    DemoSecuritySystem& k = keypad();
    type(k, {k.doorCode[0], k.doorCode[1]});
    EXPECT_EQ(display->text().size(), 2u);
    k.ClearCode();
    EXPECT_EQ(display->text(), "");
    EXPECT_EQ(k.numberOfDigitsEntered, 0);
    // Digits out of range log one error each and take up no place in the entry.
    k.EnterDigit(10);
    k.EnterDigit(-1);
    EXPECT_EQ(engine::Log::errorCount(), 2u);
    EXPECT_EQ(k.numberOfDigitsEntered, 0) << "entry unchanged";
    type(k, k.doorCode);
    EXPECT_FALSE(door->externallyLocked()) << "evaluated as a fresh entry";
    // The first step ends at 1/60 s, printed as 0.017. The first row is the empty display, traced
    // before a digit is pressed.
    EXPECT_EQ(engine::Trace::find("keypad").front(), "0.017 keypad Keypad display ");
}

TEST_F(DoorCodeLockTest, MissingPartsAreReportedAndSkipped) {
    DemoSecuritySystem& k = keypad("display speaker light doors");
    // The lines are compared character for character, spacing included, so a change of wording in
    // the component has to be made here too.
    for (const char* line :
         {"DemoSecuritySystem:: 'Keypad' has no 'DisplayText' child object. Display will not work.",
          "DemoSecuritySystem:: 'Keypad'  has no AudioSource. Securty System will not make sounds.",
          "DemoSecuritySystem:: 'Keypad' has no StatusLight child or it is missing a MeshRenderer.",
          "DemoSecuritySystem:: 'Keypad' has no doors assigned to control. This security system won't do "
          "anything."})
        EXPECT_TRUE(engine::Log::contains(line)) << line;
    // Runs both outcomes, so the accepting and the rejecting path each meet the missing display,
    // speaker, light and doors.
    type(k, k.doorCode);
    type(k, wrongOf(k.doorCode));
    EXPECT_TRUE(engine::Log::contains("Door Unlocked"));
    EXPECT_TRUE(engine::Trace::find("keypad").empty());
}

TEST_F(DoorCodeLockTest, ShortCodeListsAreMendedWithOneLine) {
    engine::Entity& e = world.createEntity("Short");
    DemoSecuritySystem& k = e.addComponent<DemoSecuritySystem>();
    // Must be set before the first frame, because that is when the length is checked and the code
    // is made.
    k.doorCode = {1, 2};
    k.doorsToControl.push_back(door);
    world.step(1.0f / 60);
    EXPECT_TRUE(engine::Log::contains("DemoSecuritySystem Short: doorCode has 2 entries, not 4; using 4"));
    EXPECT_EQ(k.doorCode.size(), 4u);
    // The mended list has to work as a real code and not only have the right size.
    type(k, k.doorCode);
    EXPECT_FALSE(door->externallyLocked());
}

TEST_F(DoorCodeLockTest, HandleInTheVolumeConfiguresItsSlidingDoorThenTheVolumeGoes) {
    engine::Entity& doorObject = door->entity();
    // The handle is a child of the door, which lets the volume get from the touching collider to
    // the sliding door.
    engine::Entity& handle = world.createEntity("Handle", &doorObject);
    handle.addComponent<kit::Activatable>();
    engine::BoxCollider& box = handle.addComponent<engine::BoxCollider>();
    engine::Entity& volume = world.createEntity("LockVolume");
    DoorBehaviourTriggered& trigger = volume.addComponent<DoorBehaviourTriggered>();
    // The fixture's door is externally locked, so turning that off makes the change visible.
    trigger.startExternallyLocked = false;
    trigger.startInternallyLocked = true;
    trigger.consumeKeyOnInternalUnlock = true;
    trigger.disableInteraction = true;
    engine::Entity& stranger = world.createEntity("Stranger");
    engine::BoxCollider& strangerBox = stranger.addComponent<engine::BoxCollider>();
    // This collider has neither an Activatable nor a door above it, so the volume must ignore it
    // and stay ready for the handle.
    volume.sendTrigger(engine::TriggerPhase::Enter, strangerBox);
    EXPECT_TRUE(door->externallyLocked()) << "only a door handle counts";
    volume.sendTrigger(engine::TriggerPhase::Enter, box);
    EXPECT_FALSE(door->externallyLocked());
    EXPECT_TRUE(door->internallyLocked());
    EXPECT_TRUE(door->consumeKeyOnInternalUnlock());
    // disableInteraction switches off the handle's collider, so the handle can no longer be
    // reached through it.
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(trigger.mSlidingDoor);
    // 0.18 s and then 0.04 s more bracket the 0.2 s removal delay.
    world.advance(0.18, 0.02f);
    EXPECT_NE(world.find("LockVolume"), nullptr);
    world.advance(0.04, 0.02f);
    EXPECT_EQ(world.find("LockVolume"), nullptr) << "removed 0.2 s later";
}

TEST_F(DoorCodeLockTest, LevelCompleteRaisesFourSecondsLater) {
    DoorLock_Controller& c = world.createEntity("Lock").addComponent<DoorLock_Controller>();
    int locks = 0;
    c.lockopen.add([&] { ++locks; });
    // The listeners run during the call itself, so no step is needed before the check.
    c.Lock_Anim();
    EXPECT_EQ(locks, 1);
    c.LevelComplete();
    // 3.9 s and then 0.15 s more bracket the 4 s delay.
    world.advance(3.9, 0.05f);
    EXPECT_EQ(hub->levels, 0);
    world.advance(0.15, 0.05f);
    EXPECT_EQ(hub->levels, 1);
}

} // namespace
