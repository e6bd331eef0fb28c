/*
 * Checks how the game's static event lists call their listeners, how a raised event appears in the
 * trace, and what a program reset restores. Small components subscribe themselves when enabled and
 * append a word to a shared list, so that list shows who ran and in what order. Other tests raise
 * events with different argument types and compare the traced text. The last ones cover shared
 * constants, tags and the registered enumeration names.
 */
#include "game/flow/EventsManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/AdsEventSystem.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/Constant.h"
#include "game/flow/Menus.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Modes.h"
#include "game/flow/Popups.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/Tags.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shared by the listeners below and emptied in SetUp, so one test's entries do not leak into the
// next. Its order is the order in which the listeners ran.
std::vector<std::string> calls;

// Stand-ins for the two listeners of OnTaskCompleted: subscribe when enabled, unsubscribe when disabled.
class TaskCounter : public engine::Component {
public:
    void OnTaskComplete() { calls.push_back("counter"); }

protected:
    void onEnable() override {
        // The subscription is made of this method and this instance; onDisable has to name the
        // same pair to take it out again.
        EventsManager::OnTaskCompleted.subscribe<&TaskCounter::OnTaskComplete>(*this);
    }
    void onDisable() override {
        EventsManager::OnTaskCompleted.unsubscribe<&TaskCounter::OnTaskComplete>(*this);
    }
};

// Works like TaskCounter but writes a different word, so the order of two listeners on one event
// can be read from calls.
class TaskAdvancer : public engine::Component {
public:
    void OnCurrentTaskComplete() { calls.push_back("advancer"); }

protected:
    void onEnable() override {
        EventsManager::OnTaskCompleted.subscribe<&TaskAdvancer::OnCurrentTaskComplete>(*this);
    }
    void onDisable() override {
        EventsManager::OnTaskCompleted.unsubscribe<&TaskAdvancer::OnCurrentTaskComplete>(*this);
    }
};

// Has no enable or disable hooks; the test attaches it by hand. It records its name with + for
// true and - for false, so "b+" means that b was called with true.
class InteractionSwitch : public engine::Component {
public:
    void DisableInteractionManager(bool state) { calls.push_back(std::string(name) + (state ? "+" : "-")); }
    const char* name = "";
};

// Returns the traced events without their leading time, which would differ between runs. A line
// with no space would come back whole, because npos + 1 wraps round to 0.
std::vector<std::string> eventLines() {
    std::vector<std::string> texts;
    for (const std::string& line : engine::Trace::find("event"))
        texts.push_back(line.substr(line.find(' ') + 1));
    return texts;
}

class EventsManagerTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    engine::World& world = engine::World::get();
};

TEST_F(EventsManagerTest, RaisingWithNobodyListeningHasNoEffectButIsTraced) {
    // Guards the test's premise: a listener left over from elsewhere would make the empty calls
    // list below meaningless.
    EXPECT_TRUE(EventsManager::OnTaskCompleted.empty());
    EventsManager::OnTaskCompleted.raise();
    EventsManager::ShowGameObject.raise(false);
    EventsManager::DoorCodeGenerator.raise("4711");
    EXPECT_TRUE(calls.empty());
    // An event without arguments is traced by its bare name, a bool as a word and a string in
    // quotes.
    EXPECT_EQ(eventLines(), (std::vector<std::string>{"event OnTaskCompleted", "event ShowGameObject false",
                                                      "event DoorCodeGenerator \"4711\""}));
}

TEST_F(EventsManagerTest, BothTaskListenersRunInTheOrderTheyWereEnabled) {
    // Adding the component to an active entity subscribes it at once, so creating the advancer
    // first puts it first in the list.
    TaskAdvancer& advancer = world.createEntity("Level").addComponent<TaskAdvancer>();
    world.createEntity("Task panel").addComponent<TaskCounter>();
    EventsManager::OnTaskCompleted.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"advancer", "counter"}));
    calls.clear();
    // Switching the entity off drops the advancer's entry and switching it on appends a new one at
    // the end. The counter, which kept its place, now runs first.
    advancer.entity().setActive(false);
    advancer.entity().setActive(true);
    EventsManager::OnTaskCompleted.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"counter", "advancer"}));
}

TEST_F(EventsManagerTest, ListenerEnabledTwiceRunsTwiceAndOneDisableRemovesOne) {
    TaskCounter& counter = world.createEntity("Task panel").addComponent<TaskCounter>();
    // onEnable has already subscribed this method, so this adds a second identical entry; the list
    // does not merge duplicates.
    EventsManager::OnTaskCompleted.subscribe<&TaskCounter::OnTaskComplete>(counter);
    EventsManager::OnTaskCompleted.raise();
    EXPECT_EQ(calls.size(), 2u);
    // onDisable unsubscribes once, which removes one of the two entries. The manual one survives
    // although the component is disabled, so each subscribe needs its own unsubscribe.
    counter.setEnabled(false);
    calls.clear();
    EventsManager::OnTaskCompleted.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"counter"}));
}

TEST_F(EventsManagerTest, InteractionManagerEventIsAssignedNotAppended) {
    InteractionSwitch& a = world.createEntity("A").addComponent<InteractionSwitch>();
    InteractionSwitch& b = world.createEntity("B").addComponent<InteractionSwitch>();
    a.name = "a";
    b.name = "b";
    EventsManager::DisableInteractionManagerEvent.assign<&InteractionSwitch::DisableInteractionManager>(a);
    // The second assign replaces the first. With subscribe semantics the result would be "a+"
    // followed by "b+".
    EventsManager::DisableInteractionManagerEvent.assign<&InteractionSwitch::DisableInteractionManager>(b);
    EventsManager::DisableInteractionManagerEvent.raise(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b+"}));
}

TEST_F(EventsManagerTest, ListsAndStaticsStartFreshAfterAProgramReset) {
    // Its address identifies the subscriber, since these lambdas belong to no component.
    int key = 0;
    EventsManager::OnLevelFailed.subscribe(&key, [] { calls.push_back("failed"); });
    AdsEventSystem::ShowAd.subscribe(&key, [](AdsEventSystem::AdsType) { calls.push_back("ad"); });
    AiEventSystem::DisablePlayerControl.subscribe(&key, [](bool) { calls.push_back("controls"); });
    EventsManager::totalTasks = 7;
    // Must empty the listener lists of all three event classes and put totalTasks back from 7 to
    // 0; otherwise the raises below would still reach the lambdas.
    engine::Reset::all();
    EventsManager::OnLevelFailed.raise();
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Rewarded);
    AiEventSystem::DisablePlayerControl.raise(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(EventsManager::totalTasks, 0);
}

TEST_F(EventsManagerTest, RegisteredEnumerationsTraceByMemberName) {
    registerFlow();
    registerFlow(); // program wiring: a second call does nothing
    engine::Entity& target = world.createEntity("Firecracker");
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Rewarded);
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Intersitial);
    EventsManager::OnAlerted.raise(&target);
    EventsManager::currentBgMusicEvent.raise(0, 12.5f, 2.0f);
    AiEventSystem::RotateTowardsTarget.raise(nullptr);
    // Enumerators are traced by their registered names, an entity by its own name and a null
    // entity as null. Floats lose needless digits: 12.5f gives 12.5 and 2.0f gives 2.
    EXPECT_EQ(eventLines(), (std::vector<std::string>{
                                "event ShowAd Rewarded",
                                "event ShowAd Intersitial",
                                "event OnAlerted Firecracker",
                                "event currentBgMusicEvent 0 12.5 2",
                                "event RotateTowardsTarget null",
                            }));
    EXPECT_NE(engine::Registry::find("AiEventSystem"), nullptr);
}

TEST(SharedValues, StartAtTheirInitialValuesAfterAProgramReset) {
    // These differ from the initial values on purpose, so the checks after the reset cannot pass
    // on untouched statics.
    Constant::CurrentSelectedLevel = 9;
    Constant::TotalMission = 3;
    Tags::Player = "Ghost";
    engine::Reset::all();
    EXPECT_EQ(Constant::PlayerNumber, 1);
    EXPECT_EQ(Constant::CurrentSelectedLevel, 0);
    EXPECT_EQ(Constant::TotalMission, 10);
    EXPECT_EQ(Constant::TotalLevels, 10);
    EXPECT_EQ(Tags::Player, "Player");
    EXPECT_EQ(Tags::Npc, "npc");
    EXPECT_EQ(Tags::Enemy, "Enemy");
}

// Content names members; the registry reads them back to their values.
TEST(FlowEnumerations, MemberNamesAreRegisteredInValueOrder) {
    registerFlow();
    EXPECT_EQ(engine::EnumNames<Modes>::list(),
              (std::vector<std::string>{"MainMenu", "Story", "Quiz", "Cycle", "Fighting", "Dance"}));
    // Using the enumerator's value as an index finds its name only while the list follows value
    // order, so inserting a member in one place and not the other breaks this lookup.
    EXPECT_EQ(engine::EnumNames<Menus>::list().at(int(Menus::Dailyreward)), "Dailyreward");
    EXPECT_EQ(engine::EnumNames<Popups>::list().at(int(Popups::LevelRequirment)), "LevelRequirment");
    EXPECT_EQ(engine::EnumNames<Popups>::list().size(), 14u);
    EXPECT_EQ(engine::EnumNames<MessageBoxType>::list().at(int(MessageBoxType::Message)), "Message");
    EXPECT_EQ(engine::EnumNames<AdsEventSystem::AdsType>::list().at(3), "Rewarded");
    // Checked when compiling: these enumerations must stay four bytes wide.
    static_assert(sizeof(Modes) == 4 && sizeof(Popups) == 4 && sizeof(AdsEventSystem::AdsType) == 4);
}

} // namespace
