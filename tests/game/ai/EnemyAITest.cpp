/*
 * Drives guards through a simulated world and checks their state machine from outside: states,
 * agent destinations, animation values, events, log and trace lines. A test typically builds a
 * guard with a callback that sets its fields and hooks its events before the start state is
 * entered, then adds a player and advances time. UpdateState without an argument reads the state;
 * with one it writes it. Order matters throughout: listeners must be in place before creation
 * finishes to count the first entry event, and moved objects are noticed when time next advances.
 */
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/navigation/SceneNavigation.h"
#include "game/ai/GizmoRecorder.h"
#include "game/flow/AiEventSystem.h"
#include "tests/game/ai/GuardFixture.h"

#include <fmt/format.h>

using State = EnemyAI::State;
using WanderType = EnemyAI::WanderType;
using Confidence = EnemyAI::Confidence;

namespace {

class EnemyAITest : public GuardFixture {};

// How many times each of a guard's five editor events was raised.
struct EventCounts {
    // A count includes the event of the start state's entry when listen ran in the creation
    // callback. That is why a Stationary guard that comes back to Wander ends at 2, not 1.
    int stationary = 0, wander = 0, detected = 0, attack = 0, die = 0;
    // The lambdas hold this object's address, so it must stay where it is, neither copied nor
    // moved, for as long as the guard can raise events.
    void listen(EnemyAI& ai) {
        ai.aiEvents.OnStationaryEvent.add([this] { ++stationary; });
        ai.aiEvents.OnWanderEvent.add([this] { ++wander; });
        ai.aiEvents.OnTargetDetectedEvent.add([this] { ++detected; });
        ai.aiEvents.OnAttackEvent.add([this] { ++attack; });
        ai.aiEvents.OnDieEvent.add([this] { ++die; });
    }
};

// No time is advanced here, so whatever the checks find was done by creation itself. That also
// explains why a guard with a destination still has its path pending.
TEST_F(EnemyAITest, CreationRunsTheStartStateEntryOfEachWanderType) {
    struct Case {
        WanderType type;
        bool heads;            // the agent gets a destination
        glm::vec3 destination; // where it heads
        float move, stopping, speed;
        int stationaryEvents, wanderEvents;
    };
    // The columns differ between rows on purpose. MoveOnPath stops at its waypointMinimumDistance,
    // 0.25, while the other two keep 1.5. The moving types walk at 2.0 with a move value of 0.5,
    // and the Stationary row shows the agent's own 3.5 left alone.
    const std::vector<Case> cases = {
        {WanderType::Stationary, false, {}, 0.0f, 1.5f, 3.5f, 1, 0},
        {WanderType::MoveOnPath, true, {5, 0, 0}, 0.5f, 0.25f, 2.0f, 0, 1},
        {WanderType::Dynamic, true, {0, 0, 0}, 0.5f, 1.5f, 2.0f, 0, 1},
    };
    // Made once before the loop, because the path has to exist when the MoveOnPath guard looks it
    // up during creation. The other two types are given the same name and ignore it.
    path("Route", {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        EventCounts events;
        EnemyAI& ai = guard("Guard", {3, 0, 3}, [&](EnemyAI& g) {
            g.aiWanderType = c.type;
            g.waypointPath = "Route";
            g.waypointMinimumDistance = 0.25f;
            events.listen(g);
        });
        engine::NavAgent& a = agent(ai);
        EXPECT_EQ(ai.UpdateState(), State::Wander);
        EXPECT_EQ(a.pathPending(), c.heads);
        if (c.heads) {
            EXPECT_EQ(a.destination(), c.destination);
        }
        EXPECT_EQ(animator(ai).getFloat("move"), c.move);
        EXPECT_FLOAT_EQ(ai.moveAnimation(), c.move);
        EXPECT_FLOAT_EQ(a.stoppingDistance(), c.stopping);
        EXPECT_FLOAT_EQ(a.speed(), c.speed) << "a Stationary guard keeps its agent's speed";
        EXPECT_EQ(events.stationary, c.stationaryEvents);
        EXPECT_EQ(events.wander, c.wanderEvents);
        // The guard goes before the iteration ends, because its events still point at the local
        // counts.
        world.destroyImmediate(ai.entity());
    }
}

// The instance is taken by a guard that is created while the slot is empty. Destroying the first
// guard does not hand the slot to the second, although that one is still alive; it waits for the
// next creation.
TEST_F(EnemyAITest, TheFirstGuardCreatedIsTheInstance) {
    EnemyAI& first = guard("First", {0, 0, 0});
    guard("Second", {2, 0, 0});
    EXPECT_EQ(EnemyAI::instance.get(), &first);
    world.destroyImmediate(first.entity());
    EXPECT_FALSE(EnemyAI::instance);
    EnemyAI& third = guard("Third", {4, 0, 0});
    EXPECT_EQ(EnemyAI::instance.get(), &third) << "a destroyed instance counts as empty";
}

// A chase aims once, at the position where the player was seen, and then depends on range alone.
// Moving the player after the sighting separates the two: the guard must go to the old position
// and still remain in Chase.
TEST_F(EnemyAITest, BraveGuardRunsOnceToWhereItSawThePlayerAndChasesWhileItIsInRange) {
    floor();
    EventCounts events;
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) { events.listen(g); });
    run(0.5);
    EXPECT_EQ(ai.UpdateState(), State::Wander) << "nobody in sight";

    // Height counts in a sighting: lastPoint keeps y = 1, although the guard itself stays on the
    // floor.
    engine::Entity& p = player({3, 1, 0});
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
    EXPECT_EQ(ai._enemy.get(), &p);
    EXPECT_EQ(ai.lastPoint(), glm::vec3(3, 1, 0));
    EXPECT_EQ(events.detected, 1);
    EXPECT_FLOAT_EQ(agent(ai).speed(), 4.0f);
    EXPECT_FLOAT_EQ(agent(ai).stoppingDistance(), 1.5f);
    EXPECT_FLOAT_EQ(ai.moveAnimation(), 1.0f);

    // Out of attack range but inside PlayerLostRadius: the guard stays in Chase at the spot.
    p.transform().setPosition({-5, 1, 0});
    // The guard halts near x = 1.5, so the player at x = -5 is about 6.5 away: beyond the attack
    // radius of 1.5, yet near enough to keep the chase alive.
    run(3.0);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
    EXPECT_EQ(events.attack, 0);
    // The bound is the stopping distance of 1.5 plus 0.2 of slack.
    EXPECT_LT(glm::distance(position(ai), glm::vec3(3, 0, 0)), 1.7f) << "it went to where it saw the player";
    // A Stationary guard sets no destination on creation, so the single line belongs to the entry
    // into Chase.
    EXPECT_EQ(engine::Trace::find("nav", "Guard destination").size(), 1u) << "the chase does not re-aim";
    EXPECT_TRUE(engine::Log::contains("Enemy is in range (-5.00, 1.00, 0.00)"));
    EXPECT_EQ(animator(ai).getFloat("move"), 0.0f) << "standing still shows idle";
}

// Records the side effects of an attack in one list, because their order is part of the contract.
// The event comes before the animation trigger, the player's controls go after it, and the tag is
// removed last.
TEST_F(EnemyAITest, AttackTakesTheControlsUntagsThePlayerAndReturnsToWanderAfterTheStateLength) {
    floor();
    std::vector<std::string> order;
    EventCounts events;
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) { events.listen(g); });
    engine::Animator& anim = animator(ai);
    engine::Entity& p = player({3, 1, 0});
    // Logging the trigger flag along with the name shows which side of the trigger a callback
    // falls on: false here, true in DisablePlayerControl below.
    ai.aiEvents.OnAttackEvent.add(
        [&] { order.push_back(fmt::format("OnAttackEvent {}", anim.isTriggerSet("attack"))); });
    int key = 0;
    AiEventSystem::DisablePlayerControl.subscribe(&key, [&](bool take) {
        order.push_back(fmt::format("DisablePlayerControl {} {}", take, anim.isTriggerSet("attack")));
    });
    AiEventSystem::RotateTowardsTarget.subscribe(&key, [&](engine::Entity* at) {
        order.push_back("RotateTowardsTarget " + (at ? at->name() : "null"));
    });
    // The tag is read inside the callback. It must still be Player at this moment, while the check
    // after the attack finds Untagged.
    ai.AttackHitAction = [&] { order.push_back("AttackHitAction " + p.tag()); };

    ASSERT_TRUE(runUntil([&] { return ai.UpdateState() == State::Attack; }, 5.0));
    const double attackedAt = engine::Time::time();
    EXPECT_EQ(order, (std::vector<std::string>{"OnAttackEvent false", "DisablePlayerControl true true",
                                               "RotateTowardsTarget Head", "AttackHitAction Player"}));
    EXPECT_EQ(p.tag(), "Untagged");
    EXPECT_EQ(events.attack, 1);
    EXPECT_FALSE(engine::Trace::find("ai", "Guard tag Player Untagged").empty());

    // Stops two frames short of the run clip's length, where the guard must still be attacking.
    // The return is then awaited separately, so both an early and a late one are caught.
    run(runClip - 2 * frame);
    EXPECT_EQ(ai.UpdateState(), State::Attack);
    EXPECT_EQ(anim.currentStateInfo().name, "Attack") << "the trigger played the attack";
    ASSERT_TRUE(runUntil([&] { return ai.UpdateState() == State::Wander; }, 1.0));
    // A trace line starts with its time, which stod reads up to the first space. The last match is
    // taken because creation may have traced a Wander entry too. Times are written with three
    // decimals, hence the tolerance of 1e-3 in the bounds.
    const double back = std::stod(engine::Trace::find("ai", "Guard state Wander").back()) - attackedAt;
    EXPECT_GE(back, runClip - 1e-3) << "the delay is the length of the state playing at the attack";
    // The delay is checked once a frame, so the return may come up to one frame after the clip
    // length has passed.
    EXPECT_LT(back, runClip + frame + 1e-3);
    EXPECT_EQ(events.stationary, 2);

    // The player still stands in detection range, so nothing but the lost tag keeps the guard in
    // Wander.
    run(3.0);
    EXPECT_EQ(ai.UpdateState(), State::Wander) << "the untagged player is never detected again";
    EXPECT_EQ(events.detected, 1);
}

// Staying in a chase has a looser condition than attacking. A collider on the right layer is
// enough to continue, whatever its tag, and it even replaces the player as the enemy.
TEST_F(EnemyAITest, ChaseGoesOnWhileAnyDetectionLayerColliderIsInRange) {
    floor();
    EventCounts events;
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) { events.listen(g); });
    engine::Entity& crate = world.createEntity("Crate");
    // The crate shares the player's layer but is not tagged Player, so it can hold the chase
    // without bringing on an attack, close as it is: about 1.5 from the guard's start.
    crate.setLayer(playerLayer);
    crate.transform().setPosition({-1, 0.5f, 1});
    crate.addComponent<engine::BoxCollider>();
    engine::Entity& p = player({3, 1, 0});
    run(frame);
    ASSERT_EQ(ai.UpdateState(), State::Chase);

    p.transform().setPosition({0, 1, 14}); // far beyond PlayerLostRadius
    run(2.0);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
    EXPECT_EQ(ai._enemy.get(), &crate) << "the chase check takes any collider of the layer";
    ASSERT_EQ(ai.playerChaseColliders.size(), 1u);
    EXPECT_EQ(&ai.playerChaseColliders[0]->entity(), &crate);
    EXPECT_EQ(events.attack, 0) << "an attack needs a Player collider within AttackRadius";

    // An inactive object drops out of the range check. With the player already gone the collider
    // list comes up empty, so the next frame ends the chase and clears the enemy.
    crate.setActive(false);
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Wander);
    EXPECT_TRUE(engine::Log::contains("Enemy is out of range "));
    EXPECT_FALSE(ai._enemy);
    EXPECT_EQ(events.stationary, 2);
}

// A Coward switches to Flee on seeing the player and stays there. The player is then put within
// attack range and later about 17 away, and neither move causes an attack or a return to Wander.
TEST_F(EnemyAITest, CowardStaysInFleeDoingNothing) {
    floor();
    EventCounts events;
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) {
        g.confidenceType = Confidence::Coward;
        events.listen(g);
    });
    engine::Entity& p = player({3, 1, 0});
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Flee);
    p.transform().setPosition({1, 1, 0});
    run(2.0);
    p.transform().setPosition({12, 1, 12});
    run(2.0);
    EXPECT_EQ(ai.UpdateState(), State::Flee);
    EXPECT_FALSE(ai._enemy) << "no entry action, no target";
    EXPECT_FALSE(agent(ai).hasPath());
    // Stationary events are left out of the sum, because the start state raises one before the
    // player appears.
    EXPECT_EQ(events.detected + events.attack + events.wander, 0);
    EXPECT_EQ(p.tag(), "Player");
}

// A waypoint counts as reached within waypointMinimumDistance plus 1.0, here 1.5. The rows put the
// guard 1.6 away, where the index holds, and 1.4 away, where it advances.
TEST_F(EnemyAITest,
       PathIsWalkedInHierarchyOrderAndAWaypointCountsAsReachedOneMetreBeyondTheStoppingDistance) {
    floor();
    engine::Entity& route = path("Route", {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
    // This grandchild hangs below the second waypoint and repeats the path's name. If it were
    // taken as a waypoint, the size checked below would be 4.
    world
        .createEntity("Route", &route.transform().child(1).entity()) // same name as the parent: skipped
        .transform()
        .setPosition({9, 0, 9});
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [](EnemyAI& g) {
        g.aiWanderType = WanderType::MoveOnPath;
        g.waypointPath = "Route";
        g.waypointMinimumDistance = 0.5f;
        g.walkSpeed = 0; // the test moves the guard
    });
    ASSERT_EQ(ai.waypoints.size(), 3u);
    EXPECT_EQ(ai.waypoints[2]->name(), "WP2");

    // Each row puts the guard at a distance from the waypoint being walked to, then checks the index.
    struct Row {
        glm::vec3 at;
        int index;
    };
    // Rows depend on each other, since the index carries over. The expected run is 0, 1, 1, 2, 0,
    // 1, where the step from 2 back to 0 is the wrap. Inserting or reordering rows changes which
    // waypoint the distance is measured to.
    const std::vector<Row> rows = {
        {{5 - 1.6f, 0, 0}, 0}, // 1.6 > 0.5 + 1.0
        {{5 - 1.4f, 0, 0}, 1}, {{5, 0, 5 - 1.6f}, 1},
        {{5, 0, 5 - 1.4f}, 2}, {{1.4f, 0, 5}, 0}, // wraps to the first
        {{5 - 1.4f, 0, 0}, 1},
    };
    for (const Row& r : rows) {
        ai.transform().setPosition(r.at);
        // One frame per row gives the guard a single chance to advance.
        run(frame);
        EXPECT_EQ(ai.waypointIndex(), r.index) << r.at.x << " " << r.at.z;
        EXPECT_EQ(ai.lastPoint(), ai.waypoints[std::size_t(r.index)]->transform().position());
    }
    // Five is the destination set at creation plus the four rows that changed the index. The two
    // rows at 1.6 add none.
    EXPECT_EQ(engine::Trace::find("nav", "Guard destination").size(), 5u) << "traced on change only";
}

// The Wander entry of a Dynamic guard heads for its stored last point. That is zero at creation,
// hence the origin, and the sighting once a chase has been lost.
TEST_F(EnemyAITest, DynamicGuardHeadsForTheOriginFirstThenRoamsAndAfterALostChaseReturnsToTheLastSighting) {
    floor();
    EnemyAI& ai = guard("Guard", {6, 0, 6}, [](EnemyAI& g) {
        g.aiWanderType = WanderType::Dynamic;
        g.wanderRadius = 3;
        g.wanderTimer = 2;
    });
    run(1.0);
    EXPECT_EQ(ai.lastPoint(), glm::vec3(0, 0, 0));
    EXPECT_EQ(engine::Trace::find("nav", "Guard destination"),
              (std::vector<std::string>{"0.000 nav Guard destination 0 0 0"}));
    // The origin is about 8.5 away and the guard walks at 2.0, so it is still on the way when the
    // timer runs out. The new destination therefore comes from the timer and not from arrival.
    EXPECT_LT(glm::distance(position(ai), glm::vec3(6, 0, 6)),
              glm::distance(glm::vec3(6, 0, 6), glm::vec3(0)));

    ASSERT_TRUE(runUntil([&] { return ai.lastPoint() != glm::vec3(0); }, 1.5));
    EXPECT_NEAR(engine::Time::time(), 2.0, 2 * frame);
    // Allows twice the wanderRadius of 3 plus a little slack, measured from where the guard stands
    // now, not from its start.
    EXPECT_LE(glm::distance(ai.lastPoint(), position(ai)), 2 * 3.0f + 0.1f);
    EXPECT_FLOAT_EQ(ai.roamTimer(), 0.0f);

    // About 2.7 from the guard, well inside detection range, and kept in a variable because the
    // sighting must be matched exactly later on.
    const glm::vec3 seen = position(ai) + glm::vec3(2.5f, 1, 0);
    engine::Entity& p = player(seen);
    run(frame);
    ASSERT_EQ(ai.UpdateState(), State::Chase);
    p.setActive(false);
    run(frame);
    ASSERT_EQ(ai.UpdateState(), State::Wander);
    EXPECT_EQ(ai.lastPoint(), seen);
    // The chase already aimed at this point, so the last line may stem from the chase or from the
    // return to Wander. Either way it must name the sighting, height included.
    EXPECT_TRUE(engine::Trace::find("nav", "Guard destination")
                    .back()
                    .ends_with(fmt::format("nav Guard destination {} {} {}", seen.x, seen.y, seen.z)));
}

// Die has no way out by itself: a player 2 units away is ignored for a whole second. After a write
// back to Wander, one frame is enough to detect that same player.
TEST_F(EnemyAITest, DieStopsTheAgentAndOnlyAWriteLeavesIt) {
    floor();
    EventCounts events;
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) { events.listen(g); });
    // Content passes states as plain integers, and 5 is Die. Reordering the enum would change what
    // such a call means.
    ASSERT_TRUE(engine::Registry::call(ai, "UpdateState", engine::Argument(5)));
    EXPECT_EQ(ai.UpdateState(), State::Die);
    EXPECT_EQ(events.die, 1);
    EXPECT_TRUE(agent(ai).isStopped());
    EXPECT_TRUE(engine::Log::contains("Ai Died"));
    player({2, 1, 0});
    run(1.0);
    EXPECT_EQ(ai.UpdateState(), State::Die);
    ai.UpdateState(State::Wander);
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
}

// Each case breaks one field before the guard starts, then leaves a player in range for a second.
// A bad value must be logged and cut the step short: a wrong wander type blocks detection as well,
// while a wrong confidence lets the Stationary entry run first, hence its count of 1.
TEST_F(EnemyAITest, OutOfRangeValuesWriteOneErrorAndEndTheirStep) {
    floor();
    struct Case {
        std::string name;
        std::function<void(EnemyAI&)> configure;
        std::string error;
        State state;          // after a second with the player in detection range
        int stationaryEvents; // of the entry actions that did run
    };
    // The last row has to stay last. The log is cleared at the start of each round, and the check
    // after the loop looks for a message that this row leaves behind.
    const std::vector<Case> cases = {
        {"start state None", [](EnemyAI& g) { g.currentState = State::None; },
         "ArgumentOutOfRangeException: newState = None", State::None, 0},
        {"wander type", [](EnemyAI& g) { g.aiWanderType = WanderType(7); },
         "ArgumentOutOfRangeException: aiWanderType = 7", State::Wander, 0},
        {"confidence", [](EnemyAI& g) { g.confidenceType = Confidence(3); },
         "ArgumentOutOfRangeException: confidenceType = 3", State::Wander, 1},
        {"current state", [](EnemyAI& g) { g.currentState = State(9); },
         "ArgumentOutOfRangeException: newState = 9", State(9), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        EventCounts events;
        EnemyAI& ai = guard("Guard", {0, 0, 0}, [&](EnemyAI& g) {
            c.configure(g);
            events.listen(g);
        });
        engine::Entity& p = player({2, 1, 0});
        run(1.0);
        EXPECT_TRUE(engine::Log::contains(c.error));
        EXPECT_EQ(ai.UpdateState(), c.state);
        EXPECT_EQ(events.detected + events.wander, 0) << "nothing else of the step ran";
        EXPECT_EQ(events.stationary, c.stationaryEvents);
        // Leaves room for one error from the start and one from the frame step. State 9 needs
        // both, as newState and then as currentState. Without the limit on repeats, a second of
        // frames would add one for each.
        EXPECT_LE(engine::Log::errorCount(), 2u) << "the every-frame step says it once";
        // Guard and player are both removed so that the next case meets neither, and the guard's
        // listeners end before their counts do.
        world.destroyImmediate(ai.entity());
        world.destroyImmediate(p);
    }
    EXPECT_TRUE(engine::Log::contains("ArgumentOutOfRangeException: currentState = 9"));

    EnemyAI& ai = guard("Guard", {0, 0, 0});
    engine::Log::clear();
    ai.UpdateState(State::None);
    // The call returns true although the value is refused. Its result says that the operation was
    // invoked, not that the state was accepted.
    ASSERT_TRUE(engine::Registry::call(ai, "UpdateState", engine::Argument(6)));
    EXPECT_EQ(ai.UpdateState(), State::Wander) << "a refused write changes nothing";
    EXPECT_EQ(engine::Log::lines().size(), 2u);
    EXPECT_TRUE(engine::Log::contains("ArgumentOutOfRangeException: newState = None"));
    EXPECT_TRUE(engine::Log::contains("ArgumentOutOfRangeException: newState = 6"));
}

// The two ways a path can fail, no such object and an object without children, have separate
// messages. Running two seconds shows that the error is not repeated and that the guard neither
// moves nor holds a path.
TEST_F(EnemyAITest, BadWaypointPathIsOneErrorNamingGuardAndPathAndTheGuardStays) {
    floor();
    world.createEntity("EmptyPath");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Nowhere",
         "EnemyAI Guard: waypoint path \"Nowhere\" names no active object; the guard stays where it is"},
        {"EmptyPath",
         "EnemyAI Guard: waypoint path \"EmptyPath\" has no active children; the guard stays where it is"},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        engine::Log::clear();
        EnemyAI& ai = guard("Guard", {2, 0, 2}, [&](EnemyAI& g) {
            g.aiWanderType = WanderType::MoveOnPath;
            g.waypointPath = name;
        });
        run(2.0);
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        EXPECT_TRUE(engine::Log::contains(error));
        EXPECT_LT(glm::distance(position(ai), glm::vec3(2, 0, 2)), 0.2f);
        EXPECT_FALSE(agent(ai).hasPath());
        world.destroyImmediate(ai.entity());
    }
}

// Switching paths restarts the patrol at index 0 at once, with no frame in between. An unknown
// name must leave the current three waypoints in place and report one error without the success
// message.
TEST_F(EnemyAITest, UpdateAndMoveToWaypointsSendsThePatrolToTheNewPathsFirstPoint) {
    floor();
    path("Old", {{5, 0, 0}, {5, 0, 5}});
    path("New", {{-5, 0, 0}, {-5, 0, -5}, {0, 0, -5}});
    EnemyAI& ai = guard("Guard", {0, 0, 0}, [](EnemyAI& g) {
        g.aiWanderType = WanderType::MoveOnPath;
        g.waypointPath = "Old";
    });
    run(0.5);
    EXPECT_EQ(ai.waypoints.size(), 2u);
    ASSERT_TRUE(engine::Registry::call(ai, "UpdateAndMoveToWaypoints", engine::Argument(std::string("New"))));
    EXPECT_TRUE(engine::Log::contains("ENEMY GOT NEW WAYPOINT"));
    EXPECT_EQ(ai.waypoints.size(), 3u);
    EXPECT_EQ(ai.waypointIndex(), 0);
    // The expected height is copied from the agent's own destination, so only x and z are really
    // compared.
    EXPECT_EQ(agent(ai).destination(), glm::vec3(-5, 0, 0) + glm::vec3(0, agent(ai).destination().y, 0));

    engine::Log::clear();
    ai.UpdateAndMoveToWaypoints("Missing");
    EXPECT_EQ(ai.waypoints.size(), 3u) << "a bad name loses nothing";
    EXPECT_FALSE(engine::Log::contains("ENEMY GOT NEW WAYPOINT"));
    EXPECT_EQ(engine::Log::errorCount(), 1u);
}

// Disabling stops the frame step but not reading the state. The player stays in range throughout,
// so the first frame after enabling has to find it.
TEST_F(EnemyAITest, DisabledGuardNeitherDetectsNorChases) {
    floor();
    EnemyAI& ai = guard("Guard", {0, 0, 0});
    ai.setEnabled(false);
    player({2, 1, 0});
    run(1.0);
    EXPECT_EQ(ai.UpdateState(), State::Wander);
    ai.setEnabled(true);
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
}

// Content reaches fields and operations by these strings, so renaming a member or changing an
// operation's argument kind breaks content without a compile error.
TEST_F(EnemyAITest, ContentSetsFieldsAndBindsOperations) {
    const engine::ComponentInfo* info = engine::Registry::find("EnemyAI");
    ASSERT_NE(info, nullptr);
    for (const char* field :
         {"DetectionRadius", "AttackRadius", "PlayerLostRadius", "fleeRadius", "targetLookPoint",
          "confidenceType", "aiWanderType", "currentState", "detectionLayer", "walkSpeed", "chaseSpeed",
          "aiEvents", "wanderRadius", "wanderTimer", "waypointMinimumDistance", "waypointPath", "waypoints"})
        EXPECT_NE(info->field(field), nullptr) << field;
    struct Op {
        const char* name;
        engine::ArgumentKind kind;
    };
    for (const Op& op : {Op{"FindEnemy", engine::ArgumentKind::None},
                         Op{"IncreaseDetectionRadius", engine::ArgumentKind::Float},
                         Op{"UpdateAndMoveToWaypoints", engine::ArgumentKind::String},
                         Op{"UpdateState", engine::ArgumentKind::Int}}) {
        ASSERT_NE(info->operation(op.name), nullptr) << op.name;
        EXPECT_EQ(info->operation(op.name)->argument, op.kind) << op.name;
    }

    EnemyAI& ai = guard("Guard", {0, 0, 0});
    // Despite its name the operation sets the radius: the result is 7.5, not the old value plus
    // 7.5.
    ASSERT_TRUE(engine::Registry::call(ai, "IncreaseDetectionRadius", engine::Argument(7.5f)));
    EXPECT_FLOAT_EQ(ai.DetectionRadius, 7.5f);
    // About 6.1 from the guard, so it is found with the new radius of 7.5 but would be missed with
    // the former 4.
    player({6, 1, 0});
    ASSERT_TRUE(engine::Registry::call(ai, "FindEnemy", engine::Argument()));
    EXPECT_EQ(ai.UpdateState(), State::Chase) << "FindEnemy works outside the frame step too";
}

// Spheres are compared by index, so the drawing order is fixed by this test. The four radii
// differ, which makes a swapped pair show up.
TEST_F(EnemyAITest, SelectedDrawingRecordsTheFourRadii) {
    EnemyAI& ai = guard("Guard", {1, 0, 2});
    ai.OnDrawGizmosSelected();
    const auto& s = GizmoRecorder::spheres();
    // Must stop the test on failure, since the lines below index up to 3.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].radius, 4.0f);
    EXPECT_EQ(s[0].colour, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(s[1].radius, 1.5f);
    EXPECT_EQ(s[1].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(s[2].radius, 10.0f);
    EXPECT_EQ(s[2].colour, glm::vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(s[3].radius, 8.0f);
    EXPECT_EQ(s[3].colour, glm::vec4(0, 0, 1, 1));
    for (const auto& sphere : s) {
        EXPECT_EQ(sphere.centre, glm::vec3(1, 0, 2));
        EXPECT_EQ(sphere.owner, "Guard");
    }
}

// The guard must go on detecting without an agent or animator. Each missing part is reported when
// the object becomes active, and the total of 2 after a frame of chasing shows that neither is
// reported again.
TEST_F(EnemyAITest, MissingAgentAndAnimatorAreReportedOnceAndTheGuardStillThinks) {
    engine::Entity& e = world.createEntity("Bare");
    // Adding the component to an inactive object leaves time to fill in its fields before it
    // starts.
    e.setActive(false);
    EnemyAI& ai = e.addComponent<EnemyAI>();
    ai.DetectionRadius = 4;
    ai.currentState = State::Wander;
    e.setActive(true);
    EXPECT_TRUE(engine::Log::contains("EnemyAI Bare: no NavAgent on its object; it will not move"));
    EXPECT_TRUE(
        engine::Log::contains("EnemyAI Bare: no Animator on it or its children; it plays no animation"));
    player({2, 1, 0});
    run(frame);
    EXPECT_EQ(ai.UpdateState(), State::Chase);
    EXPECT_EQ(engine::Log::errorCount(), 2u);
}

} // namespace
