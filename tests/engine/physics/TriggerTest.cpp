/*
 * Tests how PhysicsWorld reports trigger contacts as enter, stay and exit events. The fixture's
 * handler turns each event into a line of text, and the tests compare the lines gathered since the
 * last take() with an expected log. After a move the tests run a pass to see its effect, whereas
 * disabling or removing a collider sends the exit of a reported contact before the call returns.
 * Some tests also change the world from inside the handler.
 */
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/Colliders.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using namespace engine::testing;
using Log = std::vector<std::string>;

class Triggers : public ::testing::Test {
protected:
    Triggers() {
        // The line is logged before onEvent runs, so events that onEvent itself causes come after
        // the one that caused them.
        world.setTriggerHandler([this](const TriggerEvent& e) {
            log.push_back(describe(e));
            if (onEvent)
                onEvent(e);
        });
    }

    ColliderId add(std::string name, const ColliderDesc& desc, glm::vec3 position) {
        ColliderId id = world.add(desc, at(position));
        names.emplace_back(id, std::move(name));
        return id;
    }
    std::string name(ColliderId id) const {
        for (const auto& [known, n] : names)
            if (known == id)
                return n;
        return "?";
    }
    std::string describe(const TriggerEvent& e) const {
        static const char* phases[] = {"enter", "stay", "exit"};
        // The phase value indexes the table, so the table must follow the order of TriggerPhase.
        std::string s = std::string(phases[int(e.phase)]) + " " + name(e.trigger) + " " + name(e.other);
        if (!e.switchedOff.isNull())
            s += " off=" + name(e.switchedOff);
        return s;
    }
    // Events since the last call.
    Log take() { return std::exchange(log, {}); }
    Log step() {
        world.updateTriggers();
        return take();
    }
    void moveTo(ColliderId id, glm::vec3 position) { world.setPose(id, at(position)); }

    PhysicsWorld world;
    std::vector<std::pair<ColliderId, std::string>> names;
    Log log;
    // Optional extra reaction of a test. It is called from within the world's delivery, so it can
    // try changes in the middle of a pass.
    std::function<void(const TriggerEvent&)> onEvent;
};

ColliderDesc player() {
    return withBody(capsule(0.5f, 2), BodyType::Character);
}

TEST_F(Triggers, EnterStayExitAsABodyWalksThrough) {
    ColliderId zone = add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    ColliderId p = add("player", player(), {10, 1, 0});
    EXPECT_EQ(step(), Log{});
    moveTo(p, {1, 1, 0});
    EXPECT_EQ(step(), Log{"enter zone player"});
    EXPECT_TRUE(world.inContact(zone, p));
    EXPECT_TRUE(world.inContact(p, zone));
    moveTo(p, {-1, 1, 0});
    EXPECT_EQ(step(), Log{"stay zone player"});
    moveTo(p, {10, 1, 0});
    EXPECT_EQ(step(), Log{"exit zone player"});
    EXPECT_FALSE(world.inContact(zone, p));
    EXPECT_EQ(step(), Log{});
}

TEST_F(Triggers, ReportOnlyWhenOneSideHasABodyAndOwnersDiffer) {
    struct Case {
        BodyType triggerBody, otherBody;
        bool sameOwner, reported;
    };
    const Case cases[] = {
        {BodyType::None, BodyType::None, false, false},
        {BodyType::Kinematic, BodyType::None, false, true}, // a volume given a body of its own sees guards
        {BodyType::None, BodyType::Character, false, true},
        {BodyType::None, BodyType::Dynamic, false, true},
        {BodyType::None, BodyType::Kinematic, false, true},
        {BodyType::Kinematic, BodyType::Character, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.triggerBody) << " x " << int(c.otherBody) << " same owner " << c.sameOwner);
        ColliderDesc zone = trigger(box({4, 4, 4}), c.triggerBody);
        ColliderDesc guard = withBody(capsule(0.5f, 2), c.otherBody);
        // Owner 1 on both sides must silence the pair even though both have bodies, as the last
        // case shows.
        zone.owner = 1;
        guard.owner = c.sameOwner ? 1 : 2;
        ColliderId z = add("zone", zone, {0, 0, 0});
        ColliderId g = add("guard", guard, {0, 1, 0});
        EXPECT_EQ(step(), c.reported ? Log{"enter zone guard"} : Log{});
        world.remove(z);
        world.remove(g);
        // Removing the zone from a live contact logs an exit; it is discarded so that the next
        // case starts with an empty log.
        take();
    }
}

TEST_F(Triggers, TwoTriggersMeetOnceWithTheLowerSlotAsTrigger) {
    ColliderId a = add("a", trigger(sphere(1)), {0, 0, 0});
    ColliderId b = add("b", trigger(box({2, 2, 2}), BodyType::Kinematic), {1.5f, 0, 0});
    // Both colliders are triggers, so the expected text holds only if a has the lower slot.
    ASSERT_LT(a.index, b.index);
    EXPECT_EQ(step(), Log{"enter a b"});
    EXPECT_EQ(step(), Log{"stay a b"});
}

TEST_F(Triggers, ExitsComeFirstThenEntersThenStays) {
    add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    ColliderId leaving = add("leaving", player(), {0, 1, 0});
    ColliderId staying = add("staying", player(), {1, 1, 0});
    ColliderId coming = add("coming", player(), {9, 1, 0});
    step();
    moveTo(leaving, {9, 1, 5});
    moveTo(coming, {-1, 1, 0});
    moveTo(staying, {0.5f, 1, 0});
    // The staying player was added before the coming one, yet its line is last: the phase decides
    // the order, not age.
    EXPECT_EQ(step(), (Log{"exit zone leaving", "enter zone coming", "stay zone staying"}));
}

TEST_F(Triggers, SwitchingEitherSideOffEndsTheContactAtOnce) {
    ColliderId zone = add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    ColliderId p = add("player", player(), {0, 1, 0});
    step();
    world.setEnabled(p, false);
    // No pass is run before this take(): the exit was sent inside setEnabled. The step() after it
    // shows that the exit is not told a second time.
    EXPECT_EQ(take(), Log{"exit zone player off=player"});
    EXPECT_EQ(step(), Log{});
    world.setEnabled(p, true);
    EXPECT_EQ(step(), Log{"enter zone player"});

    world.setEnabled(zone, false);
    EXPECT_EQ(take(), Log{"exit zone player off=zone"});
    EXPECT_EQ(step(), Log{});
    world.setEnabled(zone, true);
    EXPECT_EQ(step(), Log{"enter zone player"});

    ColliderDesc off = world.desc(p);
    off.enabled = false;
    world.setDesc(p, off);
    EXPECT_EQ(take(), Log{"exit zone player off=player"});
}

TEST_F(Triggers, RemovingInsideExitsWhileTheColliderStillResolves) {
    int tag = 0;
    ColliderDesc pd = player();
    pd.user = &tag;
    ColliderId zone = add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    ColliderId p = add("player", pd, {0, 1, 0});
    step();
    void* seen = nullptr;
    // Looks the collider up during its own removal; its user pointer must still be readable then,
    // though contains() is false once remove returns.
    onEvent = [&](const TriggerEvent& e) { seen = world.desc(e.switchedOff).user; };
    world.remove(p);
    EXPECT_EQ(take(), Log{"exit zone player off=player"});
    EXPECT_EQ(seen, &tag);
    EXPECT_FALSE(world.contains(p));
    EXPECT_EQ(step(), Log{});

    // The next event is an enter, which names no switched-off collider for the lambda to look up.
    onEvent = nullptr;
    ColliderId q = add("other", player(), {0, 1, 0});
    step();
    world.remove(zone);
    EXPECT_EQ(take(), Log{"exit zone other off=zone"});
    EXPECT_FALSE(world.inContact(zone, q));
}

TEST_F(Triggers, SwitchOffDuringDeliveryDropsThatColliderPendingEvents) {
    add("zoneA", trigger(box({4, 4, 4})), {0, 0, 0});
    add("zoneB", trigger(box({4, 4, 4})), {20, 0, 0});
    ColliderId p = add("player", player(), {0, 1, 0});
    ColliderId guard = add("guard", player(), {20, 1, 0});
    // Zone A's enter is delivered first and disables the guard while the guard's own enter is
    // still waiting in the same pass.
    onEvent = [&](const TriggerEvent& e) {
        if (e.other == p && e.phase == TriggerPhase::Enter)
            world.setEnabled(guard, false);
    };
    // The guard's enter had not been told yet: it is dropped, and no exit follows it.
    EXPECT_EQ(step(), Log{"enter zoneA player"});
    onEvent = nullptr;
    EXPECT_EQ(step(), Log{"stay zoneA player"});
    world.setEnabled(guard, true);
    EXPECT_EQ(step(), (Log{"enter zoneB guard", "stay zoneA player"}));

    // A stay that removes its own collider: its exit comes at once, nothing of it after.
    ColliderId z = names[0].first;
    onEvent = [&](const TriggerEvent& e) {
        if (e.phase == TriggerPhase::Stay && e.other == guard)
            world.remove(guard);
    };
    moveTo(p, {0.5f, 1, 0});
    // The guard's stay is logged first, then remove() sends the exit from within the handler, so
    // both lines appear in one pass.
    EXPECT_EQ(step(), (Log{"stay zoneA player", "stay zoneB guard", "exit zoneB guard off=guard"}));
    EXPECT_TRUE(world.inContact(z, p));
}

TEST_F(Triggers, TheHandlerCannotRunAPassOrReplaceItself) {
    ThrowingAsserts asserts;
    add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    add("player", player(), {0, 1, 0});
    onEvent = [&](const TriggerEvent&) { world.updateTriggers(); };
    EXPECT_THROW(world.updateTriggers(), AssertionFailed);
    // This expectation also needs the world to deliver events again after the exception cut the
    // previous pass short, or the handler would not be reached.
    onEvent = [&](const TriggerEvent&) { world.setTriggerHandler(nullptr); };
    EXPECT_THROW(world.updateTriggers(), AssertionFailed);
}

TEST_F(Triggers, BoxAndCapsuleContactIsExact) {
    add("zone", trigger(box({2, 2, 2}), BodyType::Kinematic), {0, 0, 0});
    // The box face is at x = 1 and the capsule radius is 0.5, so contact ends at 1.5: 1.45 is
    // inside and 1.55 is outside.
    ColliderId guard = add("guard", capsule(0.5f, 2), {1.45f, 0, 0});
    EXPECT_EQ(step(), Log{"enter zone guard"});
    moveTo(guard, {1.55f, 0, 0});
    EXPECT_EQ(step(), Log{"exit zone guard"});

    // Unrotated, the crate's near face is at 1.6 - 0.5 = 1.1, short of the zone's face at 1;
    // turned by 45 degrees, its corner reaches 0.893.
    ColliderId crate = add("crate", withBody(box({1, 1, 1}), BodyType::Dynamic), {0, 0, 1.6f});
    EXPECT_EQ(step(), Log{});
    world.setPose(crate, at({0, 0, 1.6f}, yaw(45))); // corner now reaches 1.6 - 0.707
    EXPECT_EQ(step(), Log{"enter zone crate"});
}

TEST_F(Triggers, BodiesAddedAndTakenAwayAtRunTime) {
    ColliderId zone = add("zone", trigger(box({4, 4, 4})), {0, 0, 0});
    add("guard", capsule(0.5f, 2), {0, 1, 0});
    EXPECT_EQ(step(), Log{});
    // Nothing moves here: giving the zone a body makes the standing overlap reportable, and taking
    // it away ends the contact with an ordinary exit.
    world.setBody(zone, BodyType::Kinematic);
    EXPECT_EQ(step(), Log{"enter zone guard"});
    world.setBody(zone, BodyType::None);
    EXPECT_EQ(step(), Log{"exit zone guard"});
}

} // namespace
} // namespace engine
