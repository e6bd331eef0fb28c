/*
 * Checks that Outline::all() holds just the outlines that are switched on, in the order they were
 * switched on. The tests toggle components, objects and a parent, destroy an entity and reset the
 * program, and after each change compare the set with the expected names. The first test also
 * compares the trace, whose rows must match every switch one for one.
 */
#include "platform/outline/Outline.h"

#include "engine/core/Entity.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace outline {
namespace {

// Keeps the order of Outline::all(), so comparing the result checks the order as well as the
// membership.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Outline* o : Outline::all())
        out.push_back(o->entity().name());
    return out;
}

void frame() {
    engine::World::get().step(1.0f / 60.0f);
}

TEST(Outlines, TheSetFollowsComponentObjectAndDestructionInSwitchOnOrder) {
    engine::World& world = engine::World::get();
    engine::Entity& room = world.createEntity("Room");
    engine::Entity& a = world.createEntity("A");
    engine::Entity& b = world.createEntity("B");
    engine::Entity& c = world.createEntity("C");
    // Parented before the outline is added, so that the first trace row already reads Room/A.
    a.transform().setParent(&room.transform());
    auto& oa = a.addComponent<Outline>();
    auto& ob = b.addComponent<Outline>();
    auto& oc = c.addComponent<Outline>();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));

    oa.setEnabled(false); // component off
    EXPECT_FALSE(oa.outlined());
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    oa.setEnabled(true); // back at the end: switch-on order, not creation order
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));

    room.setActive(false); // a parent going inactive takes its child out
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    // A is already out because its parent is inactive, so this adds no second "off" row to the
    // trace; it only keeps A out when the room comes back.
    oa.setEnabled(false);
    room.setActive(true); // disabled component: stays out
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));

    // The set is compared after one more frame, and the row for B is stamped 0.017, the time after
    // that single 1/60 s step.
    world.destroy(b);
    frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(oc.outlined());
    c.setActive(false);
    EXPECT_TRUE(Outline::all().empty());
    (void)ob;

    // The first six rows carry 0.000 because no frame had run by then. C is switched off after the
    // one step, so it shares B's 0.017.
    EXPECT_EQ(
        engine::Trace::find("outline"),
        (std::vector<std::string>{"0.000 outline on Room/A", "0.000 outline on B", "0.000 outline on C",
                                  "0.000 outline off Room/A", "0.000 outline on Room/A",
                                  "0.000 outline off Room/A", "0.017 outline off B", "0.017 outline off C"}));
}

TEST(Outlines, AnObjectCreatedInactiveIsNotOutlinedUntilShown) {
    engine::World& world = engine::World::get();
    engine::Entity& item = world.createEntity("Item");
    item.setActive(false);
    auto& o = item.addComponent<Outline>();
    EXPECT_FALSE(o.outlined());
    EXPECT_TRUE(Outline::all().empty());
    item.setActive(true);
    ASSERT_EQ(Outline::all().size(), 1u);
    EXPECT_EQ(Outline::all()[0], &o);
}

TEST(Outlines, AProgramResetWithOutlinedObjectsLeavesAnEmptySet) {
    engine::World& world = engine::World::get();
    for (const char* name : {"A", "B", "C"})
        world.createEntity(name).addComponent<Outline>();
    ASSERT_EQ(Outline::all().size(), 3u);
    // The reset runs while three outlines are still on. The world reference taken before it is
    // used again below, so the test also needs that object to outlive the reset, and D must then
    // be alone in the set.
    engine::Reset::all();
    EXPECT_TRUE(Outline::all().empty());
    world.createEntity("D").addComponent<Outline>();
    EXPECT_EQ(names(), std::vector<std::string>{"D"});
}

} // namespace
} // namespace outline
