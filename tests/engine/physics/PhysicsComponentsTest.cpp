/*
 * Drives colliders, bodies and character controllers through entities of the world that
 * World::get() returns, and checks what comes back out: trigger hooks, the static Physics queries
 * and fields set from content. The fixture's zone and player carry a component that writes its
 * hooks into one shared log. A frame steps the world once by the fixed delta and takes the lines
 * written since the log was last emptied, so an expectation covers that stretch alone. Queries are
 * mostly made with no step before them, so they have to pick up changed transforms themselves.
 */
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes "<own entity> <phase> <other entity>" for every trigger hook it gets.
class TriggerLog : public Component {
public:
    // Held by reference: both sides of a pair write into the same list, so the order of its lines
    // is the order in which the hooks ran.
    explicit TriggerLog(Log& log) : log_(log) {}

protected:
    void onTrigger(TriggerPhase phase, Component& other) override {
        // Indexed by the value of the phase, so the words must stand in the order of the
        // enumerators.
        static const char* phases[] = {"enter", "stay", "exit"};
        log_.push_back(entity().name() + " " + phases[int(phase)] + " " + other.entity().name());
    }

private:
    Log& log_;
};

class PhysicsComponents : public ::testing::Test {
protected:
    Entity& make(std::string name, glm::vec3 position, Entity* parent = nullptr) {
        Entity& e = world.createEntity(std::move(name), parent);
        // A world position, set once the parent is known: a child made at {20, 1, 0} below a
        // parent at {20, 0, 0} ends up 1 above it, not 40 along X.
        e.transform().setPosition(position);
        return e;
    }
    // The default size reaches 2 from the centre on each axis, so a player at x = 1 is inside and
    // one at x = 10 is well out.
    Entity& zone(glm::vec3 position, glm::vec3 size = glm::vec3(4)) {
        Entity& z = make("zone", position);
        auto& box = z.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        z.addComponent<TriggerLog>(log);
        return z;
    }
    // Has no RigidBody: the controller alone is enough for a zone without a body to notice it.
    Entity& player(glm::vec3 position) {
        Entity& p = make("player", position);
        p.setTag("Player");
        p.addComponent<CharacterController>();
        p.addComponent<TriggerLog>(log);
        return p;
    }
    // Leaves the log empty, so lines already checked don't turn up in the next expectation.
    Log take() { return std::exchange(log, {}); }
    Log frame() {
        world.step(Time::fixedDeltaTime());
        return take();
    }

    World& world = World::get();
    Log log;
};

// One crossing traced through the phases: enter in the first step that finds the overlap, stay in
// the next although nothing moved, exit once after leaving, then silence. In each phase the volume
// hears it before the visitor.
TEST_F(PhysicsComponents, TriggerHooksReachBothEntitiesEveryStep) {
    zone({0, 0, 0});
    Entity& p = player({10, 0, 0});
    EXPECT_EQ(frame(), Log{});
    p.transform().setPosition({1, 0, 0});
    EXPECT_EQ(frame(), (Log{"zone enter player", "player enter zone"}));
    EXPECT_EQ(frame(), (Log{"zone stay player", "player stay zone"}));
    p.transform().setPosition({10, 0, 0});
    EXPECT_EQ(frame(), (Log{"zone exit player", "player exit zone"}));
    EXPECT_EQ(frame(), Log{});
}

TEST_F(PhysicsComponents, AVolumeWithoutBodiesSeesGuardsOnceItGetsOne) {
    Entity& z = zone({0, 0, 0});
    Entity& guard = make("guard", {0, 0, 0});
    guard.addComponent<CapsuleCollider>();
    guard.addComponent<TriggerLog>(log);
    // The two overlap from the start, but neither has a body or a controller, so no pair is
    // formed.
    EXPECT_EQ(frame(), Log{});

    auto& body = z.addComponent<RigidBody>();
    body.setKinematic(true);
    EXPECT_EQ(body.isKinematic(), true);
    EXPECT_EQ(z.getComponent<BoxCollider>()->attachedRigidBody(), &body);
    // Nothing moved since the silent frame: the new body alone starts the pair, and a kinematic
    // one will do.
    EXPECT_EQ(frame(), (Log{"zone enter guard", "guard enter zone"}));

    world.destroy(body);
    EXPECT_EQ(frame(), (Log{"zone stay guard", "guard stay zone"})); // destroyed at the end of that frame
    EXPECT_EQ(frame(), (Log{"zone exit guard", "guard exit zone"}));
}

// The hand has a collider but no body of its own. The guard's body makes it count for the zone,
// while the hooks still name the hand, the entity that holds the collider.
TEST_F(PhysicsComponents, ChildCollidersBelongToTheBodyAbove) {
    zone({0, 0, 0});
    Entity& guard = make("guard", {20, 0, 0});
    guard.addComponent<RigidBody>();
    Entity& hand = make("hand", {20, 1, 0}, &guard);
    hand.addComponent<SphereCollider>().setRadius(0.3f);
    hand.addComponent<TriggerLog>(log);
    EXPECT_EQ(frame(), Log{});
    guard.transform().setPosition({0, 0, 0}); // the child moves with its parent
    EXPECT_EQ(frame(), (Log{"zone enter hand", "hand enter zone"}));
    // Both resolve to one owner, which is what lets a filter leave out a body together with the
    // colliders below it.
    EXPECT_EQ(Physics::ownerOf(hand), Physics::ownerOf(guard));
}

TEST_F(PhysicsComponents, SwitchedOffOrDestroyedInsideTellsTheVolumeAtOnce) {
    zone({0, 0, 0});
    Entity& p = player({0, 0, 0});
    // Starts the pair that the next line ends; its enter lines are dropped here.
    frame();
    p.setActive(false);
    EXPECT_EQ(take(), Log{"zone exit player"}); // inside the call, the side going away not told
    // The exit was already sent, so the step must not send it again.
    EXPECT_EQ(frame(), Log{});
    p.setActive(true);
    EXPECT_EQ(frame(), (Log{"zone enter player", "player enter zone"}));

    // Switching off the collider alone takes the same path as switching off the whole entity.
    p.getComponent<CharacterController>()->setEnabled(false);
    EXPECT_EQ(take(), Log{"zone exit player"});
    p.getComponent<CharacterController>()->setEnabled(true);
    frame();

    world.destroy(p); // from now on the player's components hear nothing
    // The destroy waits for the end of the frame, so the step still finds the overlap and the zone
    // gets a stay, then the exit when the player really goes.
    EXPECT_EQ(frame(), (Log{"zone stay player", "zone exit player"}));
    EXPECT_EQ(frame(), Log{});
}

// A trigger hook that destroys its own object, as one-shot volumes do, and one that switches off the
// other side: no hook runs for a side after it went away.
TEST_F(PhysicsComponents, HooksMayDestroyOrSwitchOffEitherSide) {
    class OneShot : public Component {
    protected:
        void onTrigger(TriggerPhase phase, Component& other) override {
            // The exit comes back to this same component while its enter hook is still running, so
            // it must react to enter alone.
            if (phase == TriggerPhase::Enter)
                other.entity().setActive(false);
        }
    };
    Entity& z = zone({0, 0, 0});
    z.addComponent<OneShot>();
    player({0, 0, 0});
    // The zone's log was added before OneShot and writes its enter first. Switching the player off
    // then ends the pair inside the hook, which tells the zone, and the player's own enter is
    // never delivered.
    EXPECT_EQ(frame(), (Log{"zone enter player", "zone exit player"}));
    EXPECT_EQ(frame(), Log{});
}

TEST_F(PhysicsComponents, QueriesSeeTransformsMovedByCodeAtOnce) {
    registerPhysics();
    Entity& crate = make("crate", {0, 0, 0});
    Entity& lid = make("lid", {0, 1, 0}, &crate);
    auto& box = lid.addComponent<BoxCollider>();
    Entity& guard = make("guard", {30, 0, 0});
    guard.addComponent<CapsuleCollider>();

    EXPECT_EQ(Physics::overlapSphere({0, 1, 0}, 0.1f), std::vector<Collider*>{&box});
    crate.transform().setPosition({10, 0, 0});
    // The crate moved, not the lid: the collider has to follow a change made to its parent, with
    // no step in between.
    EXPECT_TRUE(Physics::overlapSphere({0, 1, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::overlapSphere({10, 1, 0}, 0.1f), std::vector<Collider*>{&box});

    // Starts with two stale entries, so a query that appended would return three.
    std::vector<Collider*> reused{&box, &box};
    Physics::overlapSphere({30, 0, 0}, 0.1f, reused);
    EXPECT_EQ(reused, std::vector<Collider*>{guard.getComponent<CapsuleCollider>()})
        << "cleared, then filled";

    crate.transform().setLocalScale({4, 1, 1}); // the lid spans x 8..12 now
    // Without the crate's scale the lid would end at x = 10.5 and this probe would miss it.
    EXPECT_EQ(Physics::overlapSphere({11.9f, 1, 0}, 0.05f), std::vector<Collider*>{&box});

    auto hit = Physics::raycast({10, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    // From z = -5 to the lid's face at z = -0.5; the crate's scale leaves Z alone.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    lid.setLayer(3);
    box.setSize({1, 1, 1}); // a change re-reads the layer
    // The mask has every bit but 3 set, so it refuses the lid's new layer and no other.
    EXPECT_TRUE(Physics::overlapSphere({10, 1, 0}, 0.1f, ~(1u << 3)).empty());
    QueryFilter notCrate;
    notCrate.ignoreOwner = Physics::ownerOf(lid);
    EXPECT_FALSE(Physics::raycast({10, 1, -5}, {0, 0, 1}, Physics::kUnlimited, notCrate));
}

// The sync skips subtrees it counts no colliders in: the counts follow every change of the tree.
TEST_F(PhysicsComponents, CollidersDeepBelowAMovedEntityFollowEveryChangeOfTheTree) {
    registerPhysics();
    Entity& a = make("a", {0, 0, 0});
    Entity& b = make("b", {20, 0, 0});
    Entity& mid = make("mid", {0, 0, 0}, &a);
    Entity& leaf = make("leaf", {0, 1, 0}, &mid);
    auto& ball = leaf.addComponent<SphereCollider>();
    ball.setRadius(0.5f);
    // Every call is a query and so brings moved colliders up to date. Where the calls stand below
    // decides how many tree changes pile up before a sync.
    auto at = [](glm::vec3 p) { return Physics::overlapSphere(p, 0.1f); };
    const std::vector<Collider*> none, justBall{&ball};

    a.transform().setPosition({5, 0, 0});
    EXPECT_EQ(at({5, 1, 0}), justBall);

    // Passing false keeps the local position, so mid lands on b and the ball goes from {5, 1, 0}
    // to {20, 1, 0}.
    mid.transform().setParent(&b.transform(), false); // mid at b's origin now
    EXPECT_EQ(at({20, 1, 0}), justBall);
    // Both parents move: a must have stopped counting the ball and b must have started. A count
    // left at zero on b would leave the ball behind at x = 20.
    a.transform().setPosition({7, 0, 0});
    b.transform().setPosition({30, 0, 0});
    EXPECT_TRUE(at({7, 1, 0}).empty());
    EXPECT_EQ(at({30, 1, 0}), justBall);

    // Twice between two queries, through the root.
    mid.transform().setParent(nullptr, false);
    mid.transform().setParent(&a.transform(), false);
    a.transform().setPosition({-10, 0, 0});
    b.transform().setPosition({40, 0, 0});
    EXPECT_EQ(at({-10, 1, 0}), justBall);
    EXPECT_TRUE(at({40, 1, 0}).empty());

    // Switched off and on again below a moving parent, through its entity and through itself.
    const std::function<void(bool)> switches[] = {[&](bool on) { leaf.setActive(on); },
                                                  [&](bool on) { ball.setEnabled(on); }};
    // The ball is looked for at fresh places: x is -12 and then -14 while it is off, and x - 1, so
    // -13 and -15, once it is on again. A pose kept from before the switch would fail the second
    // check.
    float x = -12;
    for (const auto& turn : switches) {
        turn(false);
        a.transform().setPosition({x, 0, 0});
        EXPECT_TRUE(at({x, 1, 0}).empty());
        turn(true);
        a.transform().setPosition({x - 1, 0, 0});
        EXPECT_EQ(at({x - 1, 1, 0}), justBall);
        x -= 2;
    }

    // A collider on a child made later, and the first one destroyed.
    Entity& late = world.createEntity("late", &mid);
    late.transform().setLocalPosition({0, 2, 0});
    auto& box = late.addComponent<BoxCollider>();
    box.setSize(glm::vec3(0.5f));
    // The ball leaves mid while the box stays, so the count must fall by one and not to zero. The
    // box spans y 1.75 to 2.25, out of reach of the probe at y = 1.
    world.destroyImmediate(leaf);
    a.transform().setPosition({-18, 0, 0});
    EXPECT_TRUE(at({-18, 1, 0}).empty());
    EXPECT_EQ(at({-18, 2, 0}), std::vector<Collider*>{&box});

    // A subtree without colliders left behind, and a new one (it may reuse the freed slots) moved in.
    world.destroyImmediate(late);
    Entity& again = make("again", {0, 3, 0});
    auto& ring = again.addComponent<SphereCollider>();
    ring.setRadius(0.5f);
    // The new entity had no parent, so its position {0, 3, 0} is also its local one and now counts
    // from mid.
    again.transform().setParent(&mid.transform(), false);
    a.transform().setPosition({-20, 0, 0});
    EXPECT_EQ(at({-20, 3, 0}), std::vector<Collider*>{&ring});
    b.transform().setPosition({50, 0, 0});
    // b was moved before mid came to it, so the ring reaches x = 50 through the change of parent
    // alone. Moving a afterwards must not drag it along.
    mid.transform().setParent(&b.transform(), false);
    a.transform().setPosition({-22, 0, 0});
    EXPECT_TRUE(at({-22, 3, 0}).empty());
    EXPECT_EQ(at({50, 3, 0}), std::vector<Collider*>{&ring});
    // Takes the whole subtree with it: mid and the ring below it go too.
    world.destroyImmediate(b);
    EXPECT_TRUE(at({50, 3, 0}).empty());

    // Moved twice in a row, moved while another waits, and moved last and then destroyed before any query.
    Entity& lone = make("lone", {60, 0, 0});
    auto& cap = lone.addComponent<SphereCollider>();
    cap.setRadius(0.5f);
    lone.transform().setPosition({61, 0, 0});
    // A second change to the same entity before any query; other then joins it, and the first
    // query below must bring both up to date.
    lone.transform().setRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    Entity& other = make("other", {70, 0, 0});
    auto& disc = other.addComponent<SphereCollider>();
    disc.setRadius(0.5f);
    other.transform().setPosition({71, 0, 0});
    EXPECT_EQ(at({61, 0, 0}), std::vector<Collider*>{&cap});
    EXPECT_EQ(at({71, 0, 0}), std::vector<Collider*>{&disc});
    lone.transform().setPosition({62, 0, 0});
    // The move to x = 62 is still waiting when its entity goes, so the next sync must pass over
    // it.
    world.destroyImmediate(lone);
    EXPECT_TRUE(at({62, 0, 0}).empty());
    a.transform().setPosition({0, 0, 0});
    // The ring went with b, so bringing a back to the origin shows nothing above it.
    EXPECT_EQ(none, at({0, 3, 0}));
}

TEST_F(PhysicsComponents, ALongRunWithoutStepsOrQueriesStillSyncs) {
    Entity& cart = make("cart", {0, 0, 0});
    auto& box = cart.addComponent<BoxCollider>();
    for (int i = 1; i <= 5000; ++i)
        cart.transform().setPosition({float(i), 0, 0});
    // The last move was to x = 5000. The bound of 3000 leaves room for a stored pose that lags
    // behind, but not for one that stopped following early in the run.
    EXPECT_GT(Physics::world().pose(box.colliderId()).position.x, 3000.0f);
}

TEST_F(PhysicsComponents, ScreenPointRaysAndSphereCastsFindComponents) {
    Entity& target = make("target", {0, 0, 10});
    auto& ball = target.addComponent<SphereCollider>();
    Entity& npc = make("npc", {0, 0, 4});
    auto& body = npc.addComponent<CapsuleCollider>();
    CameraView cam;
    cam.screenSize = {800, 600};
    // Stands between the two: the npc at z = 4 is behind the camera, and the middle of the 800 by
    // 600 screen looks straight at the target at z = 10.
    cam.position = {0, 0, 5};
    auto hit = Physics::raycast(screenPointToRay(cam, {400, 300}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ball);

    // Starts in front of both, so this sweep meets the npc first and the target after it.
    auto all = Physics::sphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &body);
    EXPECT_EQ(all[1].collider, &ball);
    EXPECT_EQ(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1})->collider, &body);
}

TEST_F(PhysicsComponents, CharacterControllerMovesItsEntityAndSlides) {
    Entity& floor = make("floor", {0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({50, 1, 50});
    Entity& wall = make("wall", {3, 1.5f, 0});
    wall.addComponent<BoxCollider>().setSize({1, 3, 20});
    Entity& p = make("player", {0, 0, 0});
    auto& cc = p.addComponent<CharacterController>();
    // Lifts the capsule so that the entity's position is at its feet: standing on the floor, whose
    // top is y = 0, reads as y near 0.
    cc.setCenter({0, 1, 0});

    // Asks for 6 along X, -2 along Y and 4 along Z in all. The wall stops X at 2 and the floor
    // holds Y, while Z comes through in full, as a slide along the wall should.
    for (int i = 0; i < 20; ++i)
        cc.move(glm::vec3(0.3f, -0.1f, 0.2f));
    glm::vec3 at = p.transform().position();
    EXPECT_NEAR(at.x, 2.0f, 0.05f); // against the wall at x = 2.5, less the radius
    EXPECT_NEAR(at.z, 4.0f, 0.05f); // and along it
    EXPECT_NEAR(at.y, 0.0f, 0.05f);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_TRUE(cc.collisionFlags() & CollidedSides);
    // The controller is itself a collider, and its volume has followed the moves.
    EXPECT_EQ(Physics::overlapSphere(at + glm::vec3(0, 1, 0), 0.1f), std::vector<Collider*>{&cc});

    cc.setEnabled(false);
    cc.move({5, 0, 0});
    EXPECT_EQ(p.transform().position(), at);
}

// What the content loader does with a component's fields.
class Faults : public ReadContext {
public:
    // Keeps the message and carries on, so a test can read several bad values and count the faults
    // afterwards.
    void error(const Value&, std::string message) override { messages.push_back(std::move(message)); }
    void resolveEntity(const Value&, std::string, std::function<void(Entity&)>) override {}
    void resolveComponent(const Value&, std::string, std::string, std::function<bool(Component&)>) override {}
    void readEventList(const Value&, EventList&) override {}
    std::vector<std::string> messages;
};

TEST_F(PhysicsComponents, ContentSetsFieldsAndBadCapsuleAxesAreFaults) {
    // Registering twice must leave the lookups below working.
    registerPhysics();
    registerPhysics();
    world.beginBatch(); // fields are set before the component is enabled, as a scene load does
    Entity& e = make("pillar", {0, 0, 0});
    auto& capsule = e.addComponent<CapsuleCollider>();
    const ComponentInfo* info = Registry::find("CapsuleCollider");
    ASSERT_TRUE(info);
    Faults faults;
    EXPECT_TRUE(info->field("direction")->read(capsule, Value("Z"), &faults));
    EXPECT_TRUE(info->field("height")->read(capsule, Value(6.0), &faults));
    EXPECT_TRUE(info->field("isTrigger")->read(capsule, Value(true), &faults));
    // A refused value returns false, adds one message and leaves the field alone: after 5 and "W"
    // the direction is still the 2 that "Z" set.
    EXPECT_FALSE(info->field("direction")->read(capsule, Value(5), &faults));
    EXPECT_FALSE(info->field("direction")->read(capsule, Value("W"), &faults));
    EXPECT_EQ(faults.messages.size(), 2u);
    world.endBatch();
    EXPECT_EQ(capsule.direction(), 2);
    EXPECT_TRUE(capsule.isTrigger());
    // Holds only if height and direction both arrived: 6 along Z reaches z = 3, while a capsule
    // left along Y would end far short of 2.9.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 2.9f}, 0.05f), std::vector<Collider*>{&capsule});
    for (const char* type : {"BoxCollider", "SphereCollider", "RigidBody", "CharacterController"})
        EXPECT_TRUE(Registry::find(type)) << type;
}

} // namespace
} // namespace engine
