/*
 * Runs a LevelHandler on a small object tree built in code and checks which task objects it shows,
 * which numbers it keeps and which rows it leaves in the trace. Each test builds a Level, whose
 * root stays inactive until start() switches it on and steps one frame. Completions then reach the
 * handler through the static event in EventsManager, and the results are read from the active
 * flags, the counters and the trace text. EventsManager::totalTasks and
 * Constant::CurrentSelectedLevel are static, so test and handler share them.
 */
#include "game/flow/LevelHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/RawImage.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/RegisterLevel.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RegisterServices.h"
#include "tests/support/Frame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Trace;
using engine::World;

// A level template's handler as content writes it: the handler on the level's root, the task objects
// under "Tasks", the first one active.
struct Level {
    World& world = World::get();
    // Members initialise in declaration order, so root has to stay above parent, which takes its
    // address.
    engine::Entity& root = world.createEntity("Level");
    engine::Entity& parent = world.createEntity("Tasks", &root);
    std::vector<engine::Entity*> taskObjects;
    LevelHandler* handler = nullptr;

    // The root goes inactive before the handler is added, so tasksParent and any field a test sets
    // are in place before start() wakes the handler. Passing false for withParent leaves
    // tasksParent unset.
    explicit Level(std::vector<std::string> names = {"A", "B", "C"}, bool withParent = true) {
        root.setActive(false);
        for (std::size_t i = 0; i < names.size(); ++i) {
            engine::Entity& task = world.createEntity(names[i], &parent);
            task.setActive(i == 0);
            taskObjects.push_back(&task);
        }
        handler = &root.addComponent<LevelHandler>();
        if (withParent)
            handler->tasksParent = &parent;
    }
    void start() {
        root.setActive(true);
        world.step(kFrame);
    }
    // Reads each object's own flag through raw pointers that do not notice destruction, so it must
    // not be called after a test has destroyed a task object.
    std::vector<bool> shown() const {
        std::vector<bool> states;
        for (const engine::Entity* task : taskObjects)
            states.push_back(task->activeSelf());
        return states;
    }
    static void complete() { EventsManager::OnTaskCompleted.raise(); }
};

// Drops the first two space-separated words of each row: "0.5 event ShowAd Rewarded" has its
// second space at index 9, so the text from index 10, "ShowAd Rewarded", is kept. A row with fewer
// than two spaces comes back whole, because npos + 1 wraps to 0.
std::vector<std::string> texts(std::string_view kind, std::string_view prefix = {}) {
    std::vector<std::string> out;
    for (const std::string& line : Trace::find(kind, prefix))
        out.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    return out;
}

class LevelHandlerTest : public testing::Test {
protected:
    // The registrations come before any test body adds a component or calls an operation by name.
    void SetUp() override {
        registerFlow();
        registerServices();
        registerLevel();
    }
};

TEST_F(LevelHandlerTest, StartCollectsTheTasksInChildOrderAndPublishesTheTotalWithoutTouchingThem) {
    Level level({"A", "B", "C"});
    level.start();
    LevelHandler& h = *level.handler;
    ASSERT_EQ(h.allTasks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(h.allTasks[i].get(), level.taskObjects[i]);
    EXPECT_EQ(h.tasks, 3);
    EXPECT_EQ(EventsManager::totalTasks, 3);
    // Task numbers count from 1 while allTasks counts from 0, so number 1 belongs to allTasks[0].
    EXPECT_EQ(h.currentTask, 1);
    EXPECT_EQ(h.oldTask, 1);
    EXPECT_EQ(level.shown(), (std::vector<bool>{true, false, false}));
    // No task row means the handler switched nothing at start; the first task is visible only
    // because the level was built that way.
    EXPECT_TRUE(texts("task").empty());
    EXPECT_TRUE(Trace::find("event", "ShowAd").empty());
}

TEST_F(LevelHandlerTest, ThreeTasksWalkToTheEndAndAFourthCompletionOnlyResendsTheLastNumber) {
    // The analytics rows checked below need this manager; without one the handler still advances
    // but no row is written.
    World::get().createEntity("Analytics").addComponent<AnalyticsManager>();
    Constant::CurrentSelectedLevel = 4;
    Level level({"A", "B", "C"});
    level.start();
    LevelHandler& h = *level.handler;

    struct Step {
        std::vector<bool> shown;
        int currentTask;
        std::vector<std::string> taskRows;
    };
    // The number goes 2, 3, 3, 3: the third completion hides C with no fourth task to move to, and
    // the fourth finds nothing left to hide.
    const std::vector<Step> steps = {
        {{false, true, false}, 2, {"hide Level/Tasks/A", "show Level/Tasks/B"}},
        {{false, false, true}, 3, {"hide Level/Tasks/B", "show Level/Tasks/C"}},
        {{false, false, false}, 3, {"hide Level/Tasks/C"}},
        {{false, false, false}, 3, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "completion " << i + 1);
        // Clearing before each completion makes the rows compared below belong to that completion
        // alone.
        Trace::clear();
        Level::complete();
        EXPECT_EQ(level.shown(), steps[i].shown);
        EXPECT_EQ(h.currentTask, steps[i].currentTask);
        EXPECT_EQ(h.oldTask, steps[i].currentTask);
        EXPECT_EQ(h.tasks, 3);
        EXPECT_EQ(texts("task"), steps[i].taskRows);
        // The row carries the number after the advance, so the first completion reports task 2,
        // and the fourth still sends a row with 3.
        EXPECT_EQ(texts("analytics"),
                  (std::vector<std::string>{"design {\"eventId\":\" Level4 Task is " +
                                            std::to_string(steps[i].currentTask) + "\"}"}));
    }
}

// No frame runs between the two raises, so the handler must advance inside the raise itself: 1 to
// 2 to 3, which leaves C, at index 2, showing.
TEST_F(LevelHandlerTest, TwoCompletionsInOneFrameAdvanceTwoTasks) {
    Level level({"A", "B", "C", "D"});
    level.start();
    Level::complete();
    Level::complete();
    EXPECT_EQ(level.shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(level.handler->currentTask, 3);
    // Without an analytics manager the objects move all the same.
    EXPECT_TRUE(Trace::find("analytics").empty());
}

TEST_F(LevelHandlerTest, ADelayedCompletionArrivesHalfASecondLater) {
    Level level;
    level.start();
    const double asked = engine::Time::time();
    level.handler->CallOnTaskCompleteEvent();
    // Time moves only in whole frames, so the checks bracket the half second: nothing by about
    // 0.45 s, exactly one event by about 0.55 s.
    while (engine::Time::time() < asked + 0.45)
        World::get().step(kFrame);
    EXPECT_TRUE(Trace::find("event", "OnTaskCompleted").empty());
    while (engine::Time::time() < asked + 0.55)
        World::get().step(kFrame);
    const auto raised = Trace::find("event", "OnTaskCompleted");
    ASSERT_EQ(raised.size(), 1u);
    // A trace row starts with its time, and stod stops at the space after it. One frame of
    // tolerance is needed because the delay can end only on a frame.
    EXPECT_NEAR(std::stod(raised.front()) - asked, 0.5, kFrame);
    EXPECT_EQ(level.handler->currentTask, 2);
}

TEST_F(LevelHandlerTest, RelaysRaiseTheirEventsAsContentBindsThem) {
    Level level;
    engine::Entity& screen = World::get().createEntity("Screen");
    screen.addComponent<engine::RawImage>();
    level.start();
    struct Case {
        const char* operation;
        engine::Argument argument;
        std::string event;
    };
    // Operations are looked up by name, so their spelling must match the registered one.
    // DisableInteractionManager sends the opposite of its argument, and PlayBgMusic puts 0 before
    // the given 12.5 and 0.1 after it.
    const std::vector<Case> cases = {
        {"OnTaskCompletedEvent", {}, "OnTaskCompleted"},
        {"CallEnableDisableObjectsEvent", true, "ShowGameObject true"},
        {"CallEnableDisableObjectsEvent", false, "ShowGameObject false"},
        {"PlayBgMusic", 12.5f, "currentBgMusicEvent 0 12.5 0.1"},
        {"DisableInteractionManager", true, "DisableInteractionManagerEvent false"},
        {"DisableInteractionManager", false, "DisableInteractionManagerEvent true"},
        {"TakeScreenShot", engine::Ref<engine::Entity>(screen), "ImageTakenEvent object"},
        {"TakeScreenShot", engine::Ref<engine::Entity>(), "ImageTakenEvent null"},
        {"ShowIntersitialAd", {}, "ShowAd Intersitial"},
        {"ShowQuickAd", {}, "ShowAd QuickInterstitial"},
        {"ShowHighIntersitialAd", {}, "ShowAd HighInterstitial"},
        {"ShowRewardedAd", {}, "ShowAd Rewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Trace::clear();
        std::string why;
        ASSERT_TRUE(engine::Registry::call(*level.handler, c.operation, c.argument, &why)) << why;
        // Comparing the whole list also proves that each operation raises one event and no other.
        EXPECT_EQ(texts("event"), std::vector<std::string>{c.event});
    }
}

TEST_F(LevelHandlerTest, AQuickInterstitialIsAskedForAtStartWhenSet) {
    Level level;
    // Has to be set before start(), since the handler looks at it when the level starts.
    level.handler->showAdOnStart = true;
    level.start();
    EXPECT_EQ(texts("event", "ShowAd"), std::vector<std::string>{"ShowAd QuickInterstitial"});
}

TEST_F(LevelHandlerTest, DisablingEndsTheLevelsTotalAndStopsListening) {
    Level level;
    level.start();
    ASSERT_EQ(EventsManager::totalTasks, 3);
    level.root.setActive(false);
    EXPECT_EQ(EventsManager::totalTasks, 0);
    EXPECT_TRUE(EventsManager::OnTaskCompleted.empty());
    // With the listener gone this raise reaches nobody, so the number stays at 1.
    Level::complete();
    EXPECT_EQ(level.handler->currentTask, 1);
}

TEST_F(LevelHandlerTest, MissingTaskObjectsAreSkipped) {
    // No parent: one error line, no tasks; completions change nothing and break nothing.
    Level none({"A"}, false);
    none.start();
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_EQ(none.handler->tasks, 0);
    EXPECT_EQ(EventsManager::totalTasks, 0);
    Level::complete();
    EXPECT_EQ(none.shown(), std::vector<bool>{true});
    // Removes the first level so that the completions below concern only the second.
    World::get().destroyImmediate(none.root);

    // A task object destroyed under the handler is passed over; the next one still shows.
    Level level({"A", "B", "C"});
    level.start();
    World::get().destroyImmediate(*level.taskObjects[1]);
    // The first completion hides A and moves to number 2, whose object is gone; the second has
    // nothing to hide and shows C as number 3.
    Level::complete();
    Level::complete();
    EXPECT_FALSE(level.taskObjects[0]->activeSelf());
    EXPECT_TRUE(level.taskObjects[2]->activeSelf());
    EXPECT_EQ(level.handler->currentTask, 3);
}

} // namespace
