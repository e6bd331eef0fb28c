/*
 * Checks how a guard notices a target, chases, attacks, gives up and goes back to wandering, and
 * how commands change it along the way. Guards are configured in a callback passed to the
 * fixture's guard function, then time is run and the state, target, agent and trace are read.
 * Perception is covered by a table in which each row changes one condition. The later tests follow
 * the timers, the patrol, the emotes, the factions and the content checks.
 */
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/flow/EventsManager.h"
#include "tests/platform/npc/NpcFixture.h"

#include <algorithm>
#include <cmath>

using Guard = npc::GuardController;

namespace {

class GuardControllerTest : public NpcFixture {};

// Looks for the text anywhere in a row, so callers can leave out the time stamp. It searches all
// rows kept since the last clear, so an old row can still match.
bool traced(const std::string& row) {
    const auto rows = engine::Trace::lines();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& l) { return l.find(row) != std::string::npos; });
}

TEST_F(GuardControllerTest, PerceptionByRadiusConeWallAndTargetRules) {
    struct Case {
        const char* what;
        glm::vec3 player;
        Guard::DetectionType type;
        bool withWall;
        std::function<void(Guard&, engine::Entity&)> prepare;
        bool seen;
    };
    // An empty std::function would throw when called, so rows with nothing to prepare get this
    // no-op.
    const auto none = [](Guard&, engine::Entity&) {};
    // The two edge rows put the player 0.02 rad, a little over one degree, inside and outside this
    // angle. Sine and cosine are both scaled by 4, so the distance stays 4 m and only the angle
    // decides.
    const float edge = 45.0f * 3.14159265f / 180.0f; // half of the 90-degree cone
    const std::vector<Case> cases = {
        {"ahead in range", {0, 0, 4}, Guard::DetectionType::LineOfSight, false, none, true},
        {"beyond the radius", {0, 0, 6.5f}, Guard::DetectionType::LineOfSight, false, none, false},
        {"just inside the half angle",
         {4 * std::sin(edge - 0.02f), 0, 4 * std::cos(edge - 0.02f)},
         Guard::DetectionType::LineOfSight,
         false,
         none,
         true},
        {"just outside the half angle",
         {4 * std::sin(edge + 0.02f), 0, 4 * std::cos(edge + 0.02f)},
         Guard::DetectionType::LineOfSight,
         false,
         none,
         false},
        {"behind, trigger-based", {0, 0, -4}, Guard::DetectionType::TriggerBased, false, none, true},
        {"behind, line of sight", {0, 0, -4}, Guard::DetectionType::LineOfSight, false, none, false},
        {"wall hides from line of sight", {0, 0, 4}, Guard::DetectionType::LineOfSight, true, none, false},
        {"wall does not hide from trigger-based",
         {0, 0, 4},
         Guard::DetectionType::TriggerBased,
         true,
         none,
         true},
        {"IsDead",
         {0, 0, 4},
         Guard::DetectionType::LineOfSight,
         false,
         [](Guard&, engine::Entity& p) { p.getComponent<npc::NpcPlayer>()->IsDead = true; },
         false},
        {"ignored",
         {0, 0, 4},
         Guard::DetectionType::LineOfSight,
         false,
         [](Guard& g, engine::Entity& p) { g.SetIgnoredTarget(&p); },
         false},
        {"neutral",
         {0, 0, 4},
         Guard::DetectionType::LineOfSight,
         false,
         [](Guard& g, engine::Entity&) { g.SetPlayerRelation(Guard::Relation::Neutral); },
         false},
        {"untagged",
         {0, 0, 4},
         Guard::DetectionType::LineOfSight,
         false,
         [](Guard&, engine::Entity& p) { p.setTag("Untagged"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Guard& g = guard("G", {0, 0, 0}, [&](Guard& x) { x.detectionType = c.type; });
        engine::Entity& p = player(c.player);
        // Stands at z 2, halfway between the guard and a player at z 4, so it blocks the straight
        // line for the rows that ask for it.
        engine::Entity* w = c.withWall ? &wall({0, 1, 2}, {4, 4, 0.3f}) : nullptr;
        // Runs before any time passes, so the guard's first look already meets the changed target
        // or relation.
        c.prepare(g, p);
        run(0.1);
        // State, target and trace must agree, so a guard that changes state without taking the
        // target, or takes it without tracing, fails its row.
        EXPECT_EQ(g.state() != Guard::State::Wander, c.seen);
        EXPECT_EQ(g.target() == &p, c.seen);
        EXPECT_EQ(traced("npc G sees Player"), c.seen);
        // Everything goes at once and the trace is emptied, so the next row starts without this
        // guard and player and cannot match this row's "sees" line.
        world.destroyImmediate(g.entity());
        world.destroyImmediate(p);
        if (w)
            world.destroyImmediate(*w);
        engine::Trace::clear();
    }
}

TEST_F(GuardControllerTest, ChasesAttacksEveryIntervalAndReturnsAfterTheSearchTime) {
    int detected = 0, attacks = 0, defaults = 0;
    Guard& g = guard("G", {0, 0, 0}, [&](Guard& x) {
        x.attackInterval = 0.5f;
        x.searchTime = 1.0f;
        x.onDetected.add([&] { ++detected; });
        x.onAttack.add([&] { ++attacks; });
        x.onDefaultState.add([&] { ++defaults; });
    });
    engine::Entity& p = player({0, 0, 5});
    run(0.1);
    EXPECT_EQ(g.state(), Guard::State::Chase);
    EXPECT_TRUE(g.running());
    EXPECT_FLOAT_EQ(agent(g).speed(), g.runSpeed);
    EXPECT_EQ(detected, 1);
    run(3.0);
    EXPECT_EQ(g.state(), Guard::State::Attack);
    EXPECT_GE(attacks, 2);
    const int before = attacks;
    run(1.0);
    // One second at an interval of 0.5 s gives two attacks; one more or less depends on where in
    // the interval the window begins.
    EXPECT_NEAR(attacks - before, 2, 1); // every 0.5 s
    // Hidden: the target is dropped at once, without the search.
    EventsManager::PlayerHideState.raise(true);
    EXPECT_TRUE(p.getComponent<npc::NpcPlayer>()->IsDead);
    // A tenth of a second is well below the 1 s searchTime, so waiting out the search would leave
    // the guard out of Wander here.
    run(0.1);
    EXPECT_EQ(g.state(), Guard::State::Wander);
    EXPECT_EQ(defaults, 1);
    EXPECT_FALSE(g.running());
    EXPECT_TRUE(traced("npc G lost Player"));
    EXPECT_TRUE(traced("npc player dead true"));
}

TEST_F(GuardControllerTest, LosingSightWaitsTheSearchTime) {
    Guard& g = guard("G", {0, 0, 0}, [](Guard& x) {
        x.searchTime = 2.0f;
        x.behaviour = Guard::Behaviour::Passive;
    });
    engine::Entity& p = player({0, 0, 5});
    run(0.1);
    ASSERT_EQ(g.state(), Guard::State::Chase);
    // Behind the guard and far beyond its radius, so the target is lost by both distance and
    // angle. The guard is still chasing after 1.5 s of the 2 s search time and has given up after
    // 2.5 s. Being passive, it cannot pass into Attack meanwhile.
    p.transform().setPosition({0, 0, -15});
    run(1.5);
    EXPECT_EQ(g.state(), Guard::State::Chase);
    run(1.0);
    EXPECT_EQ(g.state(), Guard::State::Wander);
}

TEST_F(GuardControllerTest, PassiveFollowsWithoutAttackingAndBehaviourFlagKeepsTheStartingOne) {
    int attacks = 0;
    Guard& g = guard("G", {0, 0, 0}, [&](Guard& x) {
        x.behaviour = Guard::Behaviour::Passive;
        x.searchTime = 0.5f;
        x.onAttack.add([&] { ++attacks; });
    });
    engine::Entity& p = player({0, 0, 1});
    run(1.0);
    EXPECT_EQ(g.state(), Guard::State::Chase);
    EXPECT_EQ(attacks, 0);
    // With false the change is temporary: the guard attacks now, but its starting behaviour stays
    // Passive.
    g.ChangeBehaviour(Guard::Behaviour::Aggressive, false);
    run(0.2);
    EXPECT_EQ(g.state(), Guard::State::Attack);
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(g.startingBehaviour(), Guard::Behaviour::Passive);
    p.transform().setPosition({0, 0, -30});
    run(1.0);
    EXPECT_EQ(g.state(), Guard::State::Wander);
    // Going back to Wander restores the starting behaviour, which is why the temporary Aggressive
    // is gone. With true, below, the starting value itself is replaced.
    EXPECT_EQ(g.behaviour, Guard::Behaviour::Passive);
    g.ChangeBehaviour(Guard::Behaviour::Aggressive, true);
    EXPECT_EQ(g.startingBehaviour(), Guard::Behaviour::Aggressive);
}

TEST_F(GuardControllerTest, PatrolsInOrderLoopingAndDestinationLeavesThePatrolUntilAWanderChange) {
    std::vector<engine::Entity*> points;
    engine::Entity& route = world.createEntity("Route");
    for (glm::vec3 at : {glm::vec3(4, 0, 0), glm::vec3(4, 0, 4)}) {
        points.push_back(&world.createEntity("P", &route));
        points.back()->transform().setPosition(at);
    }
    Guard& g = guard("G", {0, 0, 0}, [&](Guard& x) {
        x.wanderType = Guard::WanderType::Waypoint;
        // An empty mask leaves no layer to look for, so nothing can interrupt the patrol.
        x.targetMask = 0;
        for (engine::Entity* e : points)
            x.waypoints.emplace_back(*e);
    });
    ASSERT_EQ(g.patrol().size(), 2u);
    run(6.0);
    const int seen = g.patrolIndex();
    run(3.0);
    EXPECT_NE(g.patrolIndex(), seen); // it loops on
    // A direct destination takes the guard off its route, and it stays there until the wander type
    // is set again.
    g.SetDestinationPosition({-5, 0, -5});
    run(8.0);
    EXPECT_LT(glm::distance(position(g), glm::vec3(-5, 0, -5)), 1.0f);
    EXPECT_TRUE(traced("npc G destination -5 0 -5"));
    g.ChangeWanderType(Guard::WanderType::Waypoint);
    EXPECT_EQ(g.patrolIndex(), 0);
    // Setting Waypoint again starts the route from its first point, so the agent is already
    // heading for (4, 0, 0) without any time having run.
    EXPECT_LT(glm::distance(agent(g).destination(), glm::vec3(4, 0, 0)), 0.6f);
    g.ChangeWanderType(Guard::WanderType::Stationary);
    const glm::vec3 at = position(g);
    run(2.0);
    EXPECT_LT(glm::distance(position(g), at), 0.3f);
    EXPECT_TRUE(traced("npc G wander Stationary"));
}

TEST_F(GuardControllerTest, CommandsChangeStateAndTrace) {
    Guard& g = guard("G", {0, 0, 0});
    g.StopMovement();
    // The commands act on the agent at once; no time is run between a command and its check.
    EXPECT_TRUE(agent(g).isStopped());
    g.ResumeMovement();
    EXPECT_FALSE(agent(g).isStopped());
    g.WalkToRun();
    EXPECT_FLOAT_EQ(agent(g).speed(), g.runSpeed);
    g.RunToWalk();
    EXPECT_FLOAT_EQ(agent(g).speed(), g.walkSpeed);
    g.ChangeFaction("Thieves");
    EXPECT_EQ(g.faction, "Thieves");
    g.ChangeDetectionType(Guard::DetectionType::TriggerBased);
    EXPECT_EQ(g.detectionType, Guard::DetectionType::TriggerBased);
    g.ClearAllWaypoints();
    g.AddWaypointPosition({1, 0, 1});
    g.AddWaypointPosition({2, 0, 2});
    // The waypoint row is written when time runs, not at each change. Clearing and adding two
    // points in a row therefore gives the single row "waypoints 2" that is counted below.
    run(0.05);
    const std::vector<std::string> rows = npcRows();
    for (const char* row : {"G stopped true", "G stopped false", "G gait run", "G gait walk",
                            "G faction Thieves", "G detection TriggerBased", "G waypoints 2"})
        EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                               [&](const std::string& l) { return l.find(row) != std::string::npos; }),
                  rows.end())
            << row;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& l) { return l.find("waypoints") != std::string::npos; }),
              1);
}

TEST_F(GuardControllerTest, EmotesLoopOnceAndRejectNumbersOutsideTheList) {
    Guard& g = guard("G", {0, 0, 0});
    g.LoopEmote(1);
    // Asking again for the emote that is already looping must not start or trace it a second time.
    g.LoopEmote(1);
    EXPECT_EQ(g.loopingEmote(), 1);
    g.StopLoopingEmote(1);
    // 0 means that no emote is looping, so emote numbers start at 1 and 0 is refused as an
    // argument below.
    EXPECT_EQ(g.loopingEmote(), 0);
    const auto rows = npcRows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& l) { return l.find("emote 1 loop") != std::string::npos; }),
              1);
    // Compared with the count so far, so errors logged earlier do not matter; each refused number
    // adds exactly one.
    const std::size_t errors = engine::Log::errorCount();
    g.LoopEmote(4);
    g.LoopEmote(0);
    EXPECT_EQ(engine::Log::errorCount(), errors + 2);
    EXPECT_EQ(g.loopingEmote(), 0);
}

TEST_F(GuardControllerTest, HostileFactionsAreTargets) {
    Guard& a = guard("A", {0, 0, 0}, [](Guard& x) {
        x.hostileFactions = {"Red"};
        // All bits are set so that the layer mask lets the other guard through and only its
        // faction decides.
        x.targetMask = ~0u;
    });
    Guard& b = guard("B", {0, 0, 3}, [](Guard& x) { x.faction = "Blue"; });
    EXPECT_FALSE(a.isTarget(b.entity()));
    // The faction is read when isTarget is called, so the change counts at once, without running
    // time.
    b.ChangeFaction("Red");
    EXPECT_TRUE(a.isTarget(b.entity()));
}

TEST_F(GuardControllerTest, ContentChecksRejectBadViewSettings) {
    const engine::ComponentInfo* info = engine::Registry::find("GuardController");
    ASSERT_NE(info, nullptr);
    Guard& g = guard("G", {0, 0, 0}, [](Guard& x) {
        x.detectionRadius = -1;
        x.fieldOfView = 361;
    });
    std::vector<engine::ContentCheck> faults;
    // The check found through the registry adds to the list and does not stop at the first fault:
    // the negative radius and the angle above 360 are both reported, in that order.
    info->check(g, faults);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].field, "detectionRadius");
    EXPECT_EQ(faults[1].field, "fieldOfView");
}

} // namespace
