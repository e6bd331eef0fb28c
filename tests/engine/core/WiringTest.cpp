/*
 * Follows actions from event lists and visibility changes into the trace. Invoking a list writes a
 * row for a binding that has a text and then runs it, unless the list is marked as every-frame or
 * the target is gone. Visibility calls write a row only when they change something. Each test
 * compares whole rows, so extra or misplaced ones fail.
 */
#include "engine/core/EventList.h"
#include "engine/core/Trace.h"
#include "engine/core/Visibility.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(WiringTest, ABindingRunsAfterItsRowAndAnEveryFrameListHasNone) {
    engine::EventList list;
    int calls = 0;
    list.add(
        [&] {
            ++calls;
            engine::Trace::record("log", "ran");
        },
        "Door#Entity.SetActive(true)");
    list.add([&] { ++calls; }); // code-side, no text: runs, no row
    list.invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(engine::Trace::lines(), (Lines{"0.000 call Door#Entity.SetActive(true)", "0.000 log ran"}));

    engine::Trace::clear();
    list.setEveryFrame(true);
    EXPECT_TRUE(list.everyFrame());
    for (int frame = 0; frame < 3; ++frame)
        list.invoke();
    // Two calls from the first invoke plus two bindings over three frames make 8: the flag
    // silences the rows, not the bindings.
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(engine::Trace::lines(), (Lines{"0.000 log ran", "0.000 log ran", "0.000 log ran"}));
}

TEST(WiringTest, ABindingWhoseTargetIsGoneHasNoRow) {
    engine::World& world = engine::World::get();
    engine::Entity& door = world.createEntity("Door");
    engine::EventList list;
    int calls = 0;
    // The binding names its target by id, so the list can find it gone at invoke time and skip
    // both the callback and the row.
    list.add({door.id(), [&](engine::Object*, engine::EventValues) { ++calls; }, "Door#Entity.Destroy()"});
    world.destroyImmediate(door);
    list.invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine::Trace::find("call").empty());
}

TEST(WiringTest, ShowHideAndDestroyRowsComeOncePerChange) {
    engine::World& world = engine::World::get();
    engine::Entity& hall = world.createEntity("Hall");
    engine::Entity& lamp = world.createEntity("Lamp", &hall);
    engine::Visibility::setActive(lamp, true); // already on: no row
    engine::Visibility::setActive(lamp, false);
    engine::Visibility::setActive(lamp, false);
    EXPECT_FALSE(lamp.activeSelf());
    engine::Visibility::setActive(lamp, true);
    EXPECT_TRUE(lamp.activeSelf());
    engine::Visibility::destroy(lamp);
    engine::Visibility::destroy(lamp); // asked twice, one row
    EXPECT_TRUE(lamp.isDestroying());
    EXPECT_EQ(engine::Trace::lines(),
              (Lines{"0.000 hide Hall/Lamp", "0.000 show Hall/Lamp", "0.000 destroy Hall/Lamp"}));
    // Destruction is deferred, so a zero-length frame is run to carry it out before the lookup.
    world.step(0);
    EXPECT_EQ(world.findByPath("Hall/Lamp"), nullptr);
}

} // namespace
