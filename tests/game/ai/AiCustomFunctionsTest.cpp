/*
 * Drives the guard commands of AiCustomFunctions and reads the effect back from the guard's
 * controller, the event hub and the log. Each guard is built in a world batch with its commands
 * attached. The world is then run briefly so that start-up work is done before a command is given.
 * Delayed commands are checked shortly before and shortly after their due time. Failed commands
 * are measured as the growth of the log's error count, so earlier errors do not matter. The last
 * test covers WaypointTrigger, which reaches a guard through the static Instance.
 */
#include "game/ai/AiCustomFunctions.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/RegisterAi.h"
#include "game/ai/WaypointTrigger.h"
#include "game/flow/EventsManager.h"
#include "platform/waypoints/WaypointPath.h"
#include "tests/platform/npc/NpcFixture.h"

#include <algorithm>

using Guard = npc::GuardController;

namespace {

// Adds two builders to the NPC fixture: a guard with its commands, and a route object with
// waypoint children.
class AiCustomFunctionsTest : public NpcFixture {
public:
    void SetUp() override {
        NpcFixture::SetUp();
        registerAi();
    }

    // Creation, the added component and `configure` share one batch, so fields such as
    // Stored_Waypoint are filled in before endBatch() and not after the component has started.
    AiCustomFunctions& commands(
        const std::string& name, glm::vec3 at,
        const std::function<void(AiCustomFunctions&)>& configure = [](AiCustomFunctions&) {}) {
        world.beginBatch();
        Guard& g = guard(name, at, [](Guard& x) { x.targetMask = 0; });
        auto& a = g.entity().addComponent<AiCustomFunctions>();
        configure(a);
        world.endBatch();
        return a;
    }

    // The waypoints are children of the route object, and their order of creation is the order of
    // the patrol. Points are set as world positions, so a parent's own position does not shift
    // them.
    engine::Entity& route(const std::string& name, const std::vector<glm::vec3>& points,
                          engine::Entity* parent = nullptr) {
        engine::Entity& e = world.createEntity(name, parent);
        e.addComponent<waypoints::WaypointPath>();
        for (glm::vec3 p : points)
            world.createEntity("WP", &e).transform().setPosition(p);
        return e;
    }
};

TEST_F(AiCustomFunctionsTest, CatchCooldownIsPerGuard) {
    int disabled = 0;
    engine::Entity& listener = world.createEntity("Listener");
    // The event carries a bool, and the lambda counts just the raises with true, so a matching
    // false would not disturb the totals.
    EventsManager::PlayerComponentsDisabler.subscribe(listener, &disabled, [&](bool on) { disabled += on ? 1 : 0; });
    AiCustomFunctions& a = commands("A", {0, 0, 0});
    AiCustomFunctions& b = commands("B", {3, 0, 0});
    run(0.1);
    a.OnAttackEvent();
    run(0.5);
    a.OnAttackEvent(); // 0.5 s later: within the cooldown
    b.OnAttackEvent(); // another guard's cooldown is its own
    // One from A's first attack and one from B's. A's second attack was dropped.
    EXPECT_EQ(disabled, 2);
    // The dropped attack must not restart the cooldown: this moment is 0.51 s after that attack
    // but 0.5 + 0.51 = 1.01 s after the one that counted.
    run(0.51);
    a.OnAttackEvent(); // 1.01 s after the first
    EXPECT_EQ(disabled, 3);
    EXPECT_TRUE(engine::Log::contains("A Attacks"));
    EXPECT_TRUE(engine::Log::contains("B Attacks"));
}

TEST_F(AiCustomFunctionsTest, ChangePathByExactNameElseTheGuardsOwnChildren) {
    route("North", {{5, 0, 5}, {6, 0, 5}});
    // Differs from the wanted name by case alone and has another point, so a loose match would
    // show up in the patrol.
    route("north", {{-5, 0, 5}});
    AiCustomFunctions& a = commands("A", {0, 0, 0});
    run(0.1);
    a.ChangePath("North");
    EXPECT_EQ(a.controller()->patrol(), (std::vector<glm::vec3>{{5, 0, 5}, {6, 0, 5}}));
    EXPECT_TRUE(engine::Log::contains("WaypointWanderType(_delay) coroutine called"));
    // An unknown name: the guard's own children. None: the route stays, with one error line.
    const std::size_t errors = engine::Log::errorCount();
    a.ChangePath("Nowhere");
    EXPECT_EQ(engine::Log::errorCount(), errors + 1);
    EXPECT_EQ(a.controller()->patrol().size(), 2u);
    // With a child present, the same unknown name now succeeds and the patrol becomes this single
    // point.
    world.createEntity("Own", &a.entity()).transform().setPosition({1, 0, 1});
    a.ChangePath("Nowhere");
    EXPECT_EQ(a.controller()->patrol(), (std::vector<glm::vec3>{{1, 0, 1}}));
}

TEST_F(AiCustomFunctionsTest, ChangePathWithoutPathObjectsUsesTheGuardsChildren) {
    AiCustomFunctions& a = commands("A", {0, 0, 0});
    engine::Entity& own = world.createEntity("Own", &a.entity());
    own.transform().setLocalPosition({2, 0, 0});
    run(0.1);
    // The message is logged during the start-up run, before a path is asked for.
    EXPECT_TRUE(engine::Log::contains("====== Path Managers Doesnot exist in scene"));
    a.ChangePath("Anything");
    // Patrol points are world positions, so the expectation reads the child's world position and
    // not the local one set above.
    EXPECT_EQ(a.controller()->patrol(), (std::vector<glm::vec3>{own.transform().position()}));
}

TEST_F(AiCustomFunctionsTest, ForcePathchangeSetsTheRouteAtOnceAndResumesAfterTwoSeconds) {
    // Set 0 holds two points and set 1 holds none, which makes index 1 valid as an index but
    // useless as a route.
    AiCustomFunctions& a = commands("A", {0, 0, 0}, [](AiCustomFunctions& x) {
        x.Stored_Waypoint = {{{{4, 0, 0}, {4, 0, 4}}}, {{}}};
    });
    run(0.1);
    // Makes the later return to Waypoint visible. The forced route is stored at once, while the
    // wander type waits.
    a.controller()->ChangeWanderType(Guard::WanderType::Stationary);
    a.ForcePathchange(0);
    EXPECT_EQ(a.controller()->patrol().size(), 2u);
    EXPECT_EQ(a.controller()->currentWaypointSet.points.size(), 2u);
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Stationary);
    // The two runs bracket the 2 s delay: still Stationary after 1.9 s, Waypoint after 2.1 s.
    run(1.9);
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Stationary);
    run(0.2);
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Waypoint);
    // Bad input: an index outside the sets, an empty set. One error line each; the route stays.
    for (int bad : {2, -1, 1}) {
        // Index 2 is one past the two sets, -1 lies below them and 1 is the empty set. The count
        // is taken anew for each, so each must add exactly one error.
        const std::size_t errors = engine::Log::errorCount();
        a.ForcePathchange(bad);
        EXPECT_EQ(engine::Log::errorCount(), errors + 1) << bad;
        EXPECT_EQ(a.controller()->patrol().size(), 2u) << bad;
    }
}

TEST_F(AiCustomFunctionsTest, DisablingCancelsPendingWanderChanges) {
    AiCustomFunctions& a = commands("A", {0, 0, 0});
    run(0.1);
    a.ChangeWanderTypeToStationary();
    a.ChangeWanderTypeToWaypoint(1.0f);
    a.setEnabled(false);
    // Runs past the 1 s delay, so a wait that survived the disabling would have turned the guard
    // to Waypoint.
    run(1.5);
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Stationary);
}

TEST_F(AiCustomFunctionsTest, RelaysReachTheController) {
    AiCustomFunctions& a = commands("A", {0, 0, 0});
    engine::Entity& p = player({0, 0, 20});
    run(0.1);
    Guard& g = *a.controller();
    a.ChangeRelationToNeutralWithPlayer();
    EXPECT_EQ(g.playerRelation, Guard::Relation::Neutral);
    a.ChangeRelationToEnemyWithPlayer();
    EXPECT_EQ(g.playerRelation, Guard::Relation::Enemy);
    a.IgnoreTarget(&p);
    EXPECT_TRUE(g.isIgnored(p));
    a.ClearIgnorelist();
    EXPECT_FALSE(g.isIgnored(p));
    a.StartingWalkToRun();
    EXPECT_TRUE(g.running());
    a.StartingRunToWalk();
    EXPECT_FALSE(g.running());
    a.StartItching();
    // loopingEmote() reports 3 while itching, 2 while agonizing and 1 while dizzy, then 0 once the
    // last of them has stopped.
    EXPECT_EQ(g.loopingEmote(), 3);
    a.StopItching();
    a.StartAgonizing();
    EXPECT_EQ(g.loopingEmote(), 2);
    a.StopAgonizing();
    a.StartDizzing();
    EXPECT_EQ(g.loopingEmote(), 1);
    a.StopDizzing();
    EXPECT_EQ(g.loopingEmote(), 0);
    a.UpdateFaction("Blue");
    EXPECT_EQ(g.faction, "Blue");
    EventsManager::PauseAiMovement.raise(true);
    EXPECT_TRUE(agent(g).isStopped());
    EventsManager::PauseAiMovement.raise(false);
    EXPECT_FALSE(agent(g).isStopped());
    a.IgnorePlayer(true);
    // Ignoring the player shows as the IsDead flag on the player's own NpcPlayer component.
    EXPECT_TRUE(p.getComponent<npc::NpcPlayer>()->IsDead);
    a.OnDefaultStateEvent();
    EXPECT_EQ(g.detectionType, Guard::DetectionType::LineOfSight);
    a.RotateTowardsTarget();
    g.ChangeBehaviour(Guard::Behaviour::Passive, false);
    // Turning Passive also switches the detection type, replacing the LineOfSight set just before.
    EXPECT_EQ(g.detectionType, Guard::DetectionType::TriggerBased);
    // The guard was made Passive after RotateTowardsTarget, yet a little over a second later it is
    // Aggressive, and its starting behaviour is too.
    run(1.1);
    EXPECT_EQ(g.behaviour, Guard::Behaviour::Aggressive);
    EXPECT_EQ(g.startingBehaviour(), Guard::Behaviour::Aggressive);
}

TEST_F(AiCustomFunctionsTest, InstanceIsTheLastCreatedAndWaypointTriggerFlags) {
    // The two guards get different stored routes, so the patrol tells which of them the trigger
    // re-routed.
    AiCustomFunctions& first = commands("First", {0, 0, 0}, [](AiCustomFunctions& x) {
        x.Stored_Waypoint = {{{{1, 0, 1}}}};
    });
    AiCustomFunctions& last = commands("Last", {5, 0, 0}, [](AiCustomFunctions& x) {
        x.Stored_Waypoint = {{{{2, 0, 2}}}};
    });
    EXPECT_EQ(AiCustomFunctions::Instance.get(), &last);
    engine::Entity& zone = world.createEntity("Zone");
    // Ten metres from the guards, so neither stands in the 2 m zone and sets it off.
    zone.transform().setPosition({0, 0, 10});
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({2, 3, 2});
    box.setTrigger(true);
    auto& trigger = zone.addComponent<WaypointTrigger>();
    trigger.enemy = true;
    trigger.awakeenemy = true;
    int awakened = 0;
    trigger.AwakeEnemyevent.add([&] { ++awakened; });
    run(0.1);
    // An "Enemy" with enemy and awakeenemy set: the event once.
    engine::Entity& intruder = world.createEntity("Intruder");
    intruder.setTag("Enemy");
    intruder.addComponent<engine::RigidBody>();
    intruder.addComponent<engine::BoxCollider>();
    intruder.transform().setPosition({0, 0, 10});
    run(0.1);
    EXPECT_EQ(awakened, 1);
    // The intruder has no commands of its own. Its entry re-routes Instance, which is the last
    // guard, and leaves the first alone.
    EXPECT_EQ(last.controller()->patrol(), (std::vector<glm::vec3>{{2, 0, 2}}));
    EXPECT_TRUE(first.controller()->patrol().empty());
    // A player with player and awakeenemy set: re-routes Instance and raises the event.
    trigger.enemy = false;
    trigger.player = true;
    // Emptied first, so the one point found afterwards must come from the player's entry.
    last.controller()->ClearAllWaypoints();
    player({0, 0, 10});
    run(0.1);
    EXPECT_EQ(awakened, 2);
    EXPECT_EQ(last.controller()->patrol().size(), 1u);
    // No live Instance: one error line.
    world.destroyImmediate(last.entity());
    // Both guards go, so no AiCustomFunctions is left for the trigger to reach.
    world.destroyImmediate(first.entity());
    const std::size_t errors = engine::Log::errorCount();
    // A second player is made because the first already stands in the zone and would not enter it
    // again.
    engine::Entity& again = world.createEntity("Again");
    again.setTag("Player");
    again.addComponent<engine::CharacterController>();
    again.transform().setPosition({0, 0, 10});
    run(0.1);
    EXPECT_EQ(engine::Log::errorCount(), errors + 1);
}

} // namespace
