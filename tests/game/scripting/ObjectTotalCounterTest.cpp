/*
 * Checks a counter on a crate that adds up calls until they reach a total and then finishes on a
 * delayed call. The fixture fills in the counter while the crate is off and switches it on last,
 * so the start code meets finished settings. Tests then call the counter directly, step the
 * world's clock and read the outcome from listener counts, the flask references, the trace and the
 * log. Re-parenting also waits for a delay, so those tests step time before they look.
 */
#include "game/scripting/ObjectTotalCounter.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/RegisterScripting.h"
#include "tests/support/Frame.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Trace;

// A crate counting `total` items, with three flasks to remove and a record of task completions and of
// its own list.
class ObjectTotalCounterTest : public testing::Test {
protected:
    engine::World& world = engine::World::get();
    Entity& crate = world.createEntity("Crate");
    ObjectTotalCounter* counter = nullptr;
    // References, not pointers: a destroyed flask's entry turns empty, and flasksLeft counts by
    // that.
    std::vector<engine::Ref<Entity>> flasks;
    int tasks = 0;
    int done = 0;

    void SetUp() override { registerScripting(); }

    // To be called once, before the test touches counter, which is null until then. A second call
    // would append three more flasks to the fixture's list.
    ObjectTotalCounter& make(int total, bool isTask) {
        crate.setActive(false);
        counter = &crate.addComponent<ObjectTotalCounter>();
        counter->totalItemsToBeCount = total;
        counter->_is_A_Task = isTask;
        counter->currentlyCounted = 7; // creation starts the count afresh
        for (int i = 0; i < 3; ++i)
            flasks.emplace_back(world.createEntity("Flask" + std::to_string(i)));
        counter->_chemicalFlasks = flasks;
        // Two separate tallies: done follows the counter's own list and tasks the shared event, so
        // a counter that is no task can be seen to run the first without the second.
        counter->OnAllItemsCounter.add([this] { ++done; });
        EventsManager::OnTaskCompleted.subscribe(crate, this, [this] { ++tasks; });
        crate.setActive(true);
        return *counter;
    }
    // Time moves in steps of kFrame, so tests look a little before and a little after a delay
    // ends, not exactly at its end.
    void run(double seconds) { world.advance(seconds, kFrame); }
    int flasksLeft() const {
        int n = 0;
        for (const auto& f : flasks)
            n += f ? 1 : 0;
        return n;
    }
};

TEST_F(ObjectTotalCounterTest, TheCountReachingTheTotalCompletesThreeSecondsLaterOnce) {
    make(3, true);
    EXPECT_EQ(counter->currentlyCounted, 0);
    counter->CountObject();
    counter->CountObject();
    EXPECT_FALSE(counter->isInvoking("CompleteCounting"));
    counter->CountObject();
    EXPECT_TRUE(counter->isInvoking("CompleteCounting"));
    run(1.0);
    counter->CountObject(); // a fourth: the number grows, nothing else
    EXPECT_EQ(counter->currentlyCounted, 4);
    // Now 2.9 s after the third count, just short of the three. Had the fourth count restarted the
    // wait, completion would come at 4.0 s and the checks after the next step, at 3.1 s, would
    // fail.
    run(1.9);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(flasksLeft(), 3);
    run(0.2);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(flasksLeft(), 0); // destroyed at the end of that frame
    // Long enough to catch a second completion, had the fourth count booked one of its own.
    run(5.0);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(done, 1);
    std::vector<std::string> rows;
    // Keeps only what follows "counter ", which is eight characters long, so the comparison does
    // not depend on the time in front.
    for (const std::string& line : Trace::find("counter"))
        rows.push_back(line.substr(line.find("counter ") + 8));
    EXPECT_EQ(rows, (std::vector<std::string>{"Crate 1/3", "Crate 2/3", "Crate 3/3", "Crate 4/3"}));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(ObjectTotalCounterTest, ATotalOfZeroCountsNothingAndNeverCompletes) {
    make(0, true);
    for (int i = 0; i < 5; ++i)
        counter->CountObject();
    // Longer than the three-second delay, so a completion booked by mistake would show.
    run(4.0);
    EXPECT_EQ(counter->currentlyCounted, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(flasksLeft(), 3);
    EXPECT_TRUE(Trace::find("counter").empty());
}

TEST_F(ObjectTotalCounterTest, ACounterThatIsNoTaskCompletesNoTaskAndSkipsAFlaskAlreadyGone) {
    make(1, false);
    // Empties the middle entry before completion; that no flask is left at the end shows the walk
    // went on past the gap to the third.
    world.destroyImmediate(*flasks[1].get());
    counter->CountObject();
    run(3.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(flasksLeft(), 0);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(
        engine::Log::contains("ObjectTotalCounter on Crate: _chemicalFlasks[1] is already gone; skipped"));
}

TEST_F(ObjectTotalCounterTest, SetNewParentKeepsTheWorldPoseOneSecondAfterEachCall) {
    make(3, false);
    // The crate is moved and turned first, so that keeping the item's local pose instead of its
    // world pose would put it somewhere else.
    crate.transform().setPosition({10, 0, 5});
    crate.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Entity& item = world.createEntity("Bottle");
    item.transform().setPosition({11, 1, 5});
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    item.transform().setRotation(turned);

    counter->SetNewParent(&item);
    run(0.5);
    counter->SetNewParent(&item); // its own second, half a second later
    // 0.95 s after the first call; the next step takes it to 1.05 s, while the second call is due
    // only at 1.5 s.
    run(0.45);
    EXPECT_EQ(item.transform().parent(), nullptr);
    run(0.1);
    ASSERT_EQ(item.transform().parent(), &crate.transform());
    const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_TRUE(near(item.transform().position(), {11, 1, 5}));
    // A quaternion and its negative are the same turn, hence the absolute value of the dot
    // product.
    EXPECT_GT(std::abs(glm::dot(item.transform().rotation(), turned)), 0.9999f);
    EXPECT_TRUE(counter->isInvoking("SetNewParent"));
    // Moved elsewhere meanwhile, the second call re-parents it again where it then is; then it follows the
    // crate.
    item.transform().setParent(nullptr, true);
    run(0.5);
    ASSERT_EQ(item.transform().parent(), &crate.transform());
    EXPECT_TRUE(near(item.transform().position(), {11, 1, 5}));
    crate.transform().setPosition({10, 0, 8});
    EXPECT_TRUE(near(item.transform().position(), {11, 1, 8}));
}

TEST_F(ObjectTotalCounterTest, AReparentTargetGoneOrMissingIsSkippedWithAnErrorLine) {
    make(3, false);
    Entity& item = world.createEntity("Bottle");
    counter->SetNewParent(&item);
    counter->SetNewParent(nullptr);
    // Destroyed after the call but before its second is up, so the delayed part meets an empty
    // reference.
    world.destroyImmediate(item);
    run(1.1);
    EXPECT_TRUE(crate.transform().children().empty());
    EXPECT_TRUE(
        engine::Log::contains("ObjectTotalCounter on Crate: SetNewParent has no _targetObject; skipped"));
    EXPECT_TRUE(engine::Log::contains(
        "ObjectTotalCounter on Crate: the _targetObject of SetNewParent is gone; skipped"));
    EXPECT_EQ(engine::Log::errorCount(), 2u);
}

TEST_F(ObjectTotalCounterTest, ContentBindsCountObjectAndSetNewParentAndRefusesANegativeTotal) {
    const engine::ComponentInfo* info = engine::Registry::find("ObjectTotalCounter");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->operation("CountObject"), nullptr);
    ASSERT_NE(info->operation("SetNewParent"), nullptr);
    EXPECT_EQ(info->operation("SetNewParent")->argument, engine::ArgumentKind::Object);
    // A negative total does not stop the counter from being created; the content check is what
    // reports it.
    make(-1, false);
    std::vector<engine::ContentCheck> faults;
    info->check(*counter, faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "totalItemsToBeCount");
    EXPECT_TRUE(engine::Registry::call(*counter, "CountObject", {}));
}

} // namespace
