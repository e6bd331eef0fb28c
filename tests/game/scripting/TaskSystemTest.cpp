/*
 * Checks how the task panel counts completions, refreshes its labels and announces the end of a
 * level. Panel builds the whole object tree with the task panel switched off, start() publishes
 * the total and switches it on, and the tests then raise events and step the world frame by frame.
 * Two one-second delays shape most of the timing: the published total is copied a second after the
 * start, and the level completes a second after the last task. Results are read from the
 * component, its labels, the log and the trace. The events and the published total are static, so
 * they are shared by all panels alive at the same time.
 */
#include "game/scripting/TaskSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/flow/EventsManager.h"
#include "platform/tween/ScaleTween.h"
#include "tests/support/Frame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Trace;
using engine::World;

// A task panel as the gameplay scene's canvas has it: objective, hint and counter labels, the hint object
// and its button, the handbook button (with its scale animation) and canvas. The level publishes its total
// when the test says so.
struct Panel {
    // Members are initialised in the order they are declared, and label() and hidden() use both
    // world and panel. Moving either below the labels would make the helpers read references that
    // are not yet bound.
    World& world = World::get();
    engine::Entity& root = world.createEntity("GameUI");
    engine::Entity& panel = world.createEntity("TaskPanel", &root);
    engine::Text& objective = label("Objective", "Find the key");
    engine::Text& hint = label("Hint", "Look under the mat");
    engine::Text& counter = label("Counter", "");
    engine::Entity& hintObject = hidden("HintArrow");
    engine::Entity& hintButton = world.createEntity("HintButton", &panel);
    engine::Entity& handbookButton = world.createEntity("HandbookButton", &panel);
    engine::Entity& handbookCanvas = hidden("HandbookCanvas");
    // Lives on the handbook button, so it has to be declared after it.
    tween::ScaleTween& tween = handbookButton.addComponent<tween::ScaleTween>();
    TaskSystem* tasks = nullptr;

    // Entry i of the list says whether completion i + 1 plays the handbook tween: {true, false}
    // animates on the first completion and not on the second.
    explicit Panel(std::vector<bool> tweens = {false, false}) {
        tween.setTo({1.2f, 1.2f, 1.2f});
        // Switched off before the component is added, so that every reference is wired by the time
        // start() activates the panel.
        panel.setActive(false);
        TaskSystem& t = panel.addComponent<TaskSystem>();
        t.objectiveTxt = &objective;
        t.hintTxt = &hint;
        t.completedTaskTxt = &counter;
        t.ShowHintBtn = &hintButton;
        t.handbookBtn = &handbookButton;
        t.handbookCanvas = &handbookCanvas;
        t.taskUI_Panel = &panel;
        t.handbookTween = &tween;
        t.canPlayTweenOnTaskList = std::move(tweens);
        tasks = &t;
    }

    // The level publishes `total` and the panel's scene starts.
    void start(int total) {
        // Published before activation. The single step afterwards lets the component start, which
        // leaves the copied total at 0 until the delay has passed.
        EventsManager::totalTasks = total;
        panel.setActive(true);
        world.step(kFrame);
    }
    // Takes a point on the engine's clock, not a duration, so a time already passed steps nothing.
    // The small tolerance avoids one extra frame when the summed frame times fall just short of
    // the target.
    void advanceTo(double time) {
        while (engine::Time::time() < time - 1e-6)
            world.step(kFrame);
    }
    static void complete() { EventsManager::OnTaskCompleted.raise(); }
    static std::size_t levelCompletions() { return Trace::find("event", "OnLevelCompleted").size(); }
    static double firstTime(std::string_view kind, std::string_view prefix) {
        auto lines = Trace::find(kind, prefix);
        // Rows begin with their time, and stod stops at the space after it. The -1 for no match
        // lies outside the tolerance of the time checks, so a missing row fails them.
        return lines.empty() ? -1.0 : std::stod(lines.front());
    }

private:
    engine::Text& label(const char* name, const char* text) {
        engine::Text& t = world.createEntity(name, &panel).addComponent<engine::Text>();
        t.setText(text);
        return t;
    }
    engine::Entity& hidden(const char* name) {
        engine::Entity& e = world.createEntity(name, &panel);
        e.setActive(false);
        return e;
    }
};

TEST(TaskSystem, RegistersItselfAndCopiesTheTotalAndRefreshesTheCounterOneSecondAfterStart) {
    Panel p;
    p.start(3);
    EXPECT_EQ(TaskSystem::Instance.get(), p.tasks);
    EXPECT_EQ(p.tasks->totalTasks, 0);
    EXPECT_EQ(p.counter.text(), "");

    // The two times bracket the one-second mark: at 0.97 nothing has been copied, and by 1.05 both
    // the total and the counter are there.
    p.advanceTo(0.97);
    EXPECT_EQ(p.tasks->totalTasks, 0);
    p.advanceTo(1.05);
    EXPECT_EQ(p.tasks->totalTasks, 3);
    EXPECT_EQ(p.counter.text(), "0 / 3");
    EXPECT_NEAR(Panel::firstTime("task", "counter 0 / 3"), 1.0, 0.02);
    // The refresh raised the panel's own texts and wrote them back.
    EXPECT_EQ(Trace::find("event", "OnUpdateTaskData").size(), 1u);
    EXPECT_EQ(p.objective.text(), "Find the key");
    EXPECT_EQ(p.hint.text(), "Look under the mat");
}

TEST(TaskSystem, ThreeTasksCompleteTheLevelOneSecondAfterTheThirdAndOnlyOnce) {
    Panel p({true, false});
    p.start(3);
    p.advanceTo(1.5);

    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 1);
    EXPECT_TRUE(engine::Log::contains("1 task completed"));
    EXPECT_TRUE(engine::Log::contains("Playing scale"));
    EXPECT_TRUE(p.tween.isPlaying());
    EXPECT_EQ(p.counter.text(), "0 / 3"); // the counter moves at the refresh and at the end only

    // Stopped by hand so that the next check shows whether the second completion, whose flag is
    // false, starts it again.
    p.tween.stop();
    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 2);
    EXPECT_TRUE(engine::Log::contains("2 task completed"));
    EXPECT_FALSE(p.tween.isPlaying());
    EXPECT_FALSE(engine::Log::contains("All Task Completed"));

    // The third completion falls at 2.0, so the level must complete near 3.0. The checks at 2.97
    // and 3.05 enclose that moment.
    p.advanceTo(2.0);
    Panel::complete();
    EXPECT_TRUE(engine::Log::contains("All Task Completed"));
    EXPECT_EQ(Panel::levelCompletions(), 0u);
    p.advanceTo(2.97);
    EXPECT_EQ(Panel::levelCompletions(), 0u);
    p.advanceTo(3.05);
    EXPECT_EQ(Panel::levelCompletions(), 1u);
    EXPECT_NEAR(Panel::firstTime("event", "OnLevelCompleted"), 3.0, 0.02);
    EXPECT_EQ(p.counter.text(), "3 / 3");

    // A completion past the total is counted and logged but completes nothing again.
    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 4);
    p.advanceTo(5.0);
    EXPECT_EQ(Panel::levelCompletions(), 1u);
    EXPECT_EQ(Trace::find("log", "All Task Completed").size(), 1u);
}

// With a total of 2 the second completion reaches the end and the third goes past it within the
// same frame. The level completes around 2.5, and running on to 4.0 leaves time for a wrongly
// scheduled second completion to appear.
TEST(TaskSystem, TwoCompletionsInOneFrameAtTheEndCompleteTheLevelOnce) {
    Panel p;
    p.start(2);
    p.advanceTo(1.5);
    Panel::complete();
    Panel::complete();
    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 3);
    p.advanceTo(4.0);
    EXPECT_EQ(Panel::levelCompletions(), 1u);
}

TEST(TaskSystem, ACompletionBeforeTheCopyIsMeasuredAgainstThePublishedTotal) {
    struct Case {
        int published;
        int completions;
        bool completes;
    };
    // All completions are raised while the component's own copy is still 0, so comparing against
    // that copy would give wrong answers. One of three must not finish the level, three of three
    // and one of one must, and a published total of 0 is never completed.
    for (const Case c : {Case{3, 1, false}, Case{3, 3, true}, Case{1, 1, true}, Case{0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.published << " published, " << c.completions << " completions");
        engine::Trace::clear();
        Panel p;
        p.start(c.published);
        // The clock runs on from one case to the next, so targets are offsets from the present
        // time.
        p.advanceTo(engine::Time::time() + 0.3);
        for (int i = 0; i < c.completions; ++i)
            Panel::complete();
        EXPECT_EQ(p.tasks->totalTasks, 0);
        // Reaches 1.8 seconds after the start, past both the copy at 1.0 and a level completion
        // due at 1.3.
        p.advanceTo(engine::Time::time() + 1.5);
        EXPECT_EQ(p.tasks->totalTasks, c.published);
        EXPECT_EQ(Panel::levelCompletions(), c.completes ? 1u : 0u);
        // A panel left alive would go on listening and react to the completions of the next case.
        World::get().destroyImmediate(p.root);
        EventsManager::totalTasks = 0;
    }
}

TEST(TaskSystem, TweenFlagsPastTheEndOfTheListDoNotAnimate) {
    // Two flags for four completions: the first does not animate, the second does, and the third
    // and fourth have no entry and count as false.
    Panel p({false, true});
    p.start(5);
    p.advanceTo(1.5);
    Panel::complete();
    EXPECT_FALSE(p.tween.isPlaying());
    Panel::complete();
    EXPECT_TRUE(p.tween.isPlaying());
    p.tween.stop();
    Panel::complete();
    Panel::complete();
    EXPECT_FALSE(p.tween.isPlaying());
    EXPECT_EQ(Trace::find("log", "Playing scale").size(), 1u);

    // Without the tween the flag still logs, and nothing breaks.
    Panel q({true});
    q.tasks->handbookTween = nullptr;
    q.start(5);
    q.advanceTo(engine::Time::time() + 1.5);
    Panel::complete(); // both panels listen: p's fifth (its last), q's first
    // One row comes from p's second completion and one from q's first. The shared event reaches
    // both panels, but p's fifth completion lies beyond its list and adds none.
    EXPECT_EQ(Trace::find("log", "Playing scale").size(), 2u);
}

TEST(TaskSystem, HintHandbookAndInventoryButtons) {
    Panel p;
    p.start(3);
    engine::Entity& arrow = World::get().createEntity("OtherArrow", &p.panel);
    arrow.setActive(false);
    // The event replaces the hint object and both texts together. The counter is not part of it
    // and keeps its value.
    EventsManager::OnUpdateTaskData.raise(&arrow, "Open the door", "The code is on the desk");
    EXPECT_EQ(p.objective.text(), "Open the door");
    EXPECT_EQ(p.hint.text(), "The code is on the desk");
    EXPECT_EQ(p.counter.text(), "0 / 3");
    EXPECT_EQ(p.tasks->currentHintObject.get(), &arrow);

    p.tasks->ShowHint();
    EXPECT_TRUE(engine::Log::contains("Display Hint"));
    EXPECT_TRUE(arrow.activeSelf());
    // Only the hint object delivered by the latest event is shown, so the panel's own arrow stays
    // hidden.
    EXPECT_FALSE(p.hintObject.activeSelf());
    EXPECT_FALSE(p.hintButton.activeSelf());
    EXPECT_EQ(Trace::find("task", "show GameUI/TaskPanel/OtherArrow").size(), 1u);
    EXPECT_EQ(Trace::find("task", "hide GameUI/TaskPanel/HintButton").size(), 1u);

    p.tasks->EnableHandbookBtn(true);
    EXPECT_TRUE(p.handbookButton.activeSelf());
    EXPECT_TRUE(p.handbookCanvas.activeSelf());
    p.tasks->EnableHandbookBtn(false);
    EXPECT_FALSE(p.handbookButton.activeSelf());
    EXPECT_FALSE(p.handbookCanvas.activeSelf());
    // Each change is one row; asking for the state an object already has (the button started shown) is
    // none.
    p.tasks->EnableHandbookBtn(false);
    EXPECT_EQ(Trace::find("task", "show GameUI/TaskPanel/HandbookCanvas").size(), 1u);
    EXPECT_EQ(Trace::find("task", "show GameUI/TaskPanel/HandbookButton").size(), 0u);
    // The prefix matches both HandbookButton and HandbookCanvas, one hide row each. The repeated
    // call above adds nothing to that.
    EXPECT_EQ(Trace::find("task", "hide GameUI/TaskPanel/Handbook").size(), 2u);

    p.tasks->ShowInventory();
    EXPECT_EQ(Trace::find("event", "OnShowInventoryBtn").size(), 1u);

    // The hint object may be gone: the button then shows nothing.
    World::get().destroyImmediate(arrow);
    p.tasks->ShowHint();
    EXPECT_EQ(Trace::find("log", "Display Hint").size(), 2u);
}

TEST(TaskSystem, ALevelFailureOnlyLogs) {
    Panel p;
    p.start(3);
    p.advanceTo(1.5);
    Panel::complete();
    // The failure event leaves the progress alone: the one completed task still counts, and no
    // level completion is announced.
    EventsManager::OnLevelFailed.raise();
    EXPECT_TRUE(engine::Log::contains("Level Fail"));
    EXPECT_EQ(p.tasks->completedTask, 1);
    EXPECT_EQ(p.counter.text(), "0 / 3");
    EXPECT_EQ(Panel::levelCompletions(), 0u);
}

TEST(TaskSystem, ADisabledPanelStopsListening) {
    Panel p;
    p.start(3);
    p.advanceTo(1.5);
    p.panel.setActive(false);
    // Switching the panel off removes its listeners. A completion raised meanwhile is lost, not
    // queued, which is why the count is 0 here and 1 after the panel is back on and another one is
    // raised.
    EXPECT_TRUE(EventsManager::OnTaskCompleted.empty());
    EXPECT_TRUE(EventsManager::OnUpdateTaskData.empty());
    EXPECT_TRUE(EventsManager::OnLevelFailed.empty());
    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 0);
    p.panel.setActive(true);
    Panel::complete();
    EXPECT_EQ(p.tasks->completedTask, 1);
}

} // namespace
