/*
 * Tests the trigger components by moving objects through volumes and letting the physics report
 * the contacts. Volumes sit at the origin and movers wait 20 units away; a test sets a mover's
 * position, steps the world briefly and then looks at callback counts, trace rows and which
 * objects still exist. The cases cover who may fire a level trigger, what happens on repeated and
 * delayed entries, and the removal of bodies that enter a sink. The last test works on content
 * instead, checking that faulty event bindings are reported and stop the scene from loading.
 */
#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/DESTROYER.h"
#include "game/scripting/LevelEventTrigger.h"
#include "game/scripting/RegisterScripting.h"
#include "game/scripting/TriggerEvent.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class TriggersTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override { registerScripting(); }
    void run(double s) { world.advance(s, 1.0 / 60.0); }

    engine::Entity& volume(const char* name) {
        engine::Entity& e = world.createEntity(name);
        auto& box = e.addComponent<engine::BoxCollider>();
        box.setSize({2, 2, 2});
        box.setTrigger(true);
        return e;
    }
    // A mover with a kinematic body (as the player's capsule and a crowd character report themselves),
    // or with a bare collider (as a guard).
    engine::Entity& mover(const char* name, const char* tag, bool body) {
        engine::Entity& e = world.createEntity(name);
        e.setTag(tag);
        e.addComponent<engine::BoxCollider>();
        if (body)
            e.addComponent<engine::RigidBody>().setKinematic(true);
        // Parked far outside the two-unit volumes, so that the later move to the origin counts as
        // an entry.
        e.transform().setPosition({0, 0, -20});
        return e;
    }
    // The mover jumps instead of travelling. Each 0.1 seconds is six frames, in which the entry
    // and then the exit can be reported. A one-shot trigger may have destroyed its own object by
    // the time this returns.
    void enterAndLeave(engine::Entity& e) {
        e.transform().setPosition({0, 0, 0});
        run(0.1);
        e.transform().setPosition({0, 0, -20});
        run(0.1);
    }
};

// One row of the table: the kind of trigger, the tag and body of the mover, and whether the entry
// should fire.
struct GuardCase {
    bool triggerForGuard;
    const char* tag;
    bool body;
    bool fires;
};

TEST_F(TriggersTest, APlayerTriggerIgnoresGuardsAndAGuardTriggerIgnoresThePlayer) {
    const GuardCase cases[] = {
        {false, "Player", true, true},
        {false, "Enemy", true, false},
        {true, "Player", true, false},
        {true, "Enemy", false, true}, // the trigger's own body makes the volume report a bare guard
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) +
                     (c.triggerForGuard ? " at a guard trigger" : " at a player trigger"));
        engine::Entity& zone = volume("Zone");
        zone.setActive(false); // content sets the fields before the trigger is created
        auto& trigger = zone.addComponent<LevelEventTrigger>();
        trigger.triggerForGuard = c.triggerForGuard;
        trigger.isTask = true;
        zone.setActive(true);
        int fired = 0;
        trigger.OnPlayerTriggered.add([&] { ++fired; });
        int tasks = 0;
        EventsManager::OnTaskCompleted.subscribe(trigger, &tasks, [&] { ++tasks; });
        // A guard trigger brings a kinematic body of its own, since a guard may have only a
        // collider. A player trigger gets none and relies on the player's body.
        if (c.triggerForGuard) {
            ASSERT_NE(trigger.guardBody.get(), nullptr);
            EXPECT_TRUE(trigger.guardBody->isKinematic());
        } else {
            EXPECT_EQ(zone.getComponent<engine::RigidBody>(), nullptr);
        }
        engine::Entity& other = mover("Other", c.tag, c.body);
        // Cleared after the setup, so the destroy rows counted below belong to this entry.
        engine::Trace::clear();
        enterAndLeave(other);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(tasks, c.fires ? 1 : 0);
        // Looked up by name because the references to the zone and its trigger are no longer valid
        // once it has fired.
        EXPECT_EQ(world.find("Zone") == nullptr, c.fires) << "a one-shot trigger destroys its object";
        EXPECT_EQ(engine::Trace::find("destroy", "Zone").size(), c.fires ? 1u : 0u);
        world.destroyImmediate(other);
        // Cases that do not fire leave their zone behind. It would be found by name in the next
        // case and make a destroyed zone look alive.
        if (engine::Entity* left = world.find("Zone"))
            world.destroyImmediate(*left);
    }
}

TEST_F(TriggersTest, AReusableTriggerFiresOnEachEntryWithOneAdHookAndOneTask) {
    engine::Entity& zone = volume("Zone");
    auto& trigger = zone.addComponent<LevelEventTrigger>();
    trigger.dontDestroyAfterTrigger = true;
    trigger.showAdOnTrigger = true;
    trigger.isTask = true;
    int fired = 0;
    trigger.OnPlayerTriggered.add([&] { ++fired; });
    int tasks = 0;
    EventsManager::OnTaskCompleted.subscribe(trigger, &tasks, [&] { ++tasks; });
    engine::Entity& player = mover("Player", "Player", true);
    // The trigger fires on all three entries, but the ad and task flags are cleared by the first,
    // so their effects happen once.
    for (int entry = 1; entry <= 3; ++entry) {
        enterAndLeave(player);
        EXPECT_EQ(fired, entry);
    }
    EXPECT_EQ(tasks, 1);
    EXPECT_FALSE(trigger.showAdOnTrigger);
    EXPECT_FALSE(trigger.isTask);
    EXPECT_EQ(engine::Trace::find("log", "Trigger ad : QuickInterstitial").size(), 1u);
    EXPECT_TRUE(zone.activeSelf());
}

TEST_F(TriggersTest, TwoEntriesWithinTheDelayScheduleTwoCallsAndAnyLeavingFiresTheExitList) {
    engine::Entity& zone = volume("Gate");
    // Both movers here are bare colliders, so the gate carries the body that makes the contacts
    // get reported.
    zone.addComponent<engine::RigidBody>().setKinematic(true);
    auto& gate = zone.addComponent<TriggerEvent>();
    gate.TimeDelay = 1.0f;
    std::vector<double> entered;
    int exits = 0;
    gate.TriggerEnterEvent.add([&] { entered.push_back(engine::Time::time()); });
    gate.TriggerExitEvent.add([&] { ++exits; });
    engine::Entity& player = mover("Player", "Player", false);
    engine::Entity& crate = mover("Crate", "Untagged", false);
    enterAndLeave(player); // in at 0, out at 0.1
    enterAndLeave(player); // in at 0.2, out at 0.3
    enterAndLeave(crate);  // no tag: no enter call, still an exit
    // The three visits take about 0.6 seconds, less than the delay of 1.0, so no enter call is due
    // yet. Exits are not delayed and have all arrived.
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(exits, 3);
    run(1.0);
    ASSERT_EQ(entered.size(), 2u);
    // Each entry keeps its own timer: entries at 0 and 0.2 lead to calls near 1.0 and 1.2, with
    // the same distance between them.
    EXPECT_NEAR(entered[1] - entered[0], 0.2, 0.05);
}

TEST_F(TriggersTest, TheCrowdSinkDestroysTheBodyThatEnters) {
    engine::Entity& sink = volume("Sink");
    sink.addComponent<DESTROYER>();
    engine::Entity& walker = mover("Walker", "Untagged", true);
    engine::Entity& part = world.createEntity("Coat", &walker);
    // A second collider under the same walker, shifted by half a unit so that it also lies inside
    // the sink. Both can report an entry, yet the body may be destroyed only once.
    part.addComponent<engine::BoxCollider>().setCenter({0, 0, 0.5f});
    walker.transform().setPosition({0, 0, 0});
    run(0.1);
    EXPECT_EQ(world.find("Walker"), nullptr);
    EXPECT_EQ(engine::Trace::find("destroy").size(), 1u)
        << "one row for the body, however many of its colliders";
    EXPECT_NE(world.find("Sink"), nullptr);
}

TEST_F(TriggersTest, ABindingWithTheWrongArgumentOrAnUnknownOperationFailsLoadingWithItsPointer) {
    TempContent content;
    // The first binding passes a number to an operation that takes a string, and the second names
    // an operation that does not exist. Both must be reported, so loading may not stop at the
    // first fault.
    content.write("Scenes/Bad.json", R"({"scene": "Bad", "objects": [
      {"name": "Guide", "components": [{"type": "LevelEventTrigger", "fields": {"OnPlayerTriggered": [
        {"target": "Guide", "component": "LevelEventTrigger", "operation": "GuardPathChange", "argument": 3},
        {"target": "Guide", "component": "LevelEventTrigger", "operation": "GuardSleep"}]}}]}]})");
    const engine::Content::Result r = engine::Content::loadScene("Scenes/Bad.json");
    ASSERT_EQ(r.faults.size(), 2u);
    EXPECT_NE(r.faults[0].text().find("/objects/0/components/0/fields/OnPlayerTriggered/0/argument: "
                                      "GuardPathChange takes a string, found"),
              std::string::npos)
        << r.faults[0].text();
    EXPECT_NE(r.faults[1].text().find("/OnPlayerTriggered/1/operation: LevelEventTrigger has no operation "
                                      "\"GuardSleep\""),
              std::string::npos)
        << r.faults[1].text();
    EXPECT_EQ(world.find("Guide"), nullptr) << "a file with faults loads nothing";
}

} // namespace
