/*
 * Counts the completed tasks of a level and fills its task panel. While enabled it listens to
 * EventsManager: OnTaskCompleted drives the count, OnUpdateTaskData brings new panel contents, and
 * OnLevelFailed is only logged. A second after enabling, RefrshUiData raises OnUpdateTaskData with
 * the panel's own contents, which come back through UpdateTaskData and so get the counter written.
 * Once the count reaches the total, the level's completion is raised after a pause.
 */
#include "game/scripting/TaskSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Singleton.h"

#include <fmt/format.h>

engine::Ref<TaskSystem> TaskSystem::Instance;

namespace {
// The variable exists so that the call runs during static initialisation; onCreate names it only
// to mark it as used. It stands after Instance because the statics of one file are initialised in
// the order of their definitions.
const bool taskSystemRegistered = Singleton::clearOnReset(TaskSystem::Instance);

// The level publishes its total when its handler starts; the panel reads it after this long.
constexpr double CopyDelaySeconds = 1.0;
// Pause between the last task and the level's completion.
constexpr double LevelCompletedDelaySeconds = 1.0;

// Switches only on a change: an object already in the wanted state gets no call and no trace row,
// and an empty or dead reference is skipped.
void show(const engine::Ref<engine::Entity>& target, bool state) {
    engine::Entity* e = target.get();
    if (!e || e->activeSelf() == state)
        return;
    e->setActive(state);
    engine::Trace::record("task", fmt::format("{} {}", state ? "show" : "hide", e->path()));
}
} // namespace

void TaskSystem::onCreate() {
    (void)taskSystemRegistered;
    Singleton::findOnly(Instance, *this);
}

void TaskSystem::onEnable() {
    EventsManager::OnTaskCompleted.subscribe<&TaskSystem::OnTaskComplete>(*this);
    EventsManager::OnUpdateTaskData.subscribe<&TaskSystem::UpdateTaskData>(*this);
    EventsManager::OnLevelFailed.subscribe<&TaskSystem::ShowLevelFail>(*this);
    invoke("RefrshUiData", CopyDelaySeconds, [this] { RefrshUiData(); });
}

void TaskSystem::onDisable() {
    EventsManager::OnTaskCompleted.unsubscribe<&TaskSystem::OnTaskComplete>(*this);
    EventsManager::OnUpdateTaskData.unsubscribe<&TaskSystem::UpdateTaskData>(*this);
    EventsManager::OnLevelFailed.unsubscribe<&TaskSystem::ShowLevelFail>(*this);
}

void TaskSystem::onStart() {
    completedTask = 0;
    invoke("InitializeTaskData", CopyDelaySeconds, [this] { InitializeTaskData(); });
}

void TaskSystem::InitializeTaskData() {
    // Replaces a total set in content, even when the published one is 0; taskTotal() then goes on
    // reading the published value.
    totalTasks = EventsManager::totalTasks;
}

void TaskSystem::RefrshUiData() {
    const engine::Text* objective = objectiveTxt.get();
    const engine::Text* hint = hintTxt.get();
    EventsManager::OnUpdateTaskData.raise(currentHintObject.get(), objective ? objective->text() : "",
                                          hint ? hint->text() : "");
}

// Missing text objects are skipped. The hint object is replaced in any case, also by null, after
// which ShowHint has nothing to show.
void TaskSystem::UpdateTaskData(engine::Entity* _hintObject, const std::string& _currentObjectiveTxt,
                                const std::string& _currentHintTxt) {
    if (engine::Text* objective = objectiveTxt.get())
        objective->setText(_currentObjectiveTxt);
    if (engine::Text* hint = hintTxt.get())
        hint->setText(_currentHintTxt);
    setCounter(EventsManager::totalTasks);
    currentHintObject = _hintObject;
}

int TaskSystem::taskTotal() const {
    // With a field of 0 and a published total of 5 this gives 5, so tasks completed before the
    // copy is made are measured against the right number.
    return totalTasks != 0 ? totalTasks : EventsManager::totalTasks;
}

void TaskSystem::OnTaskComplete() {
    ++completedTask;
    const int total = taskTotal();
    // The count has already been raised here, so a task finished before the total is known still
    // counts later.
    if (total <= 0) {
        engine::Log::info(fmt::format("TaskSystem: task {} completed in a level without tasks; the level "
                                      "is not completed by tasks",
                                      completedTask));
        return;
    }
    if (completedTask < total) {
        engine::Log::info(fmt::format("{} task completed", completedTask));
        // Tasks count from 1 and the list from 0: after the second task, entry 1 decides about the
        // tween. Tasks beyond the end of the list play none, and the last task does not get this
        // far.
        const auto index = static_cast<std::size_t>(completedTask - 1);
        if (index < canPlayTweenOnTaskList.size() && canPlayTweenOnTaskList[index]) {
            engine::Log::info("Playing scale");
            if (tween::ScaleTween* scale = handbookTween.get())
                scale->playForward();
        }
        return;
    }
    if (completionScheduled_) {
        engine::Log::info(
            fmt::format("TaskSystem: task {} completed after the last of {}; the level completes once",
                        completedTask, total));
        return;
    }
    engine::Log::info("All Task Completed");
    // Set before the pause begins, so a further task completed during it ends at the check above
    // instead of scheduling a second completion.
    completionScheduled_ = true;
    invoke("ShowLevelCompletedPanel", LevelCompletedDelaySeconds, [this] { ShowLevelCompletedPanel(); });
}

void TaskSystem::ShowLevelCompletedPanel() {
    // Written before the raise, so listeners find the final count on the panel. OnTaskComplete
    // itself leaves the counter text alone.
    setCounter(taskTotal());
    EventsManager::OnLevelCompleted.raise();
}

void TaskSystem::ShowLevelFail() {
    engine::Log::info("Level Fail");
}

void TaskSystem::setCounter(int total) {
    engine::Text* counter = completedTaskTxt.get();
    if (!counter)
        return;
    std::string text = fmt::format("{} / {}", completedTask, total);
    // An unchanged text causes neither a trace row nor a setText call.
    if (text == counter->text())
        return;
    // Has to come before setText, which is given the string by move.
    engine::Trace::record("task", "counter " + text);
    counter->setText(std::move(text));
}

void TaskSystem::ShowHint() {
    engine::Log::info("Display Hint");
    // Shows the object that the latest OnUpdateTaskData named, or the one set in content before
    // that. The button is hidden even if there is no such object.
    show(currentHintObject, true);
    show(ShowHintBtn, false);
}

void TaskSystem::EnableHandbookBtn(bool _state) {
    show(handbookBtn, _state);
    show(handbookCanvas, _state);
}

void TaskSystem::ShowInventory() {
    EventsManager::OnShowInventoryBtn.raise();
}

void TaskSystem::registerType() {
    engine::Registry::add<TaskSystem>("TaskSystem")
        .field("totalTasks", &TaskSystem::totalTasks)
        .field("completedTask", &TaskSystem::completedTask)
        .field("objectiveTxt", &TaskSystem::objectiveTxt)
        .field("hintTxt", &TaskSystem::hintTxt)
        .field("completedTaskTxt", &TaskSystem::completedTaskTxt)
        .field("currentHintObject", &TaskSystem::currentHintObject)
        .field("ShowHintBtn", &TaskSystem::ShowHintBtn)
        .field("handbookBtn", &TaskSystem::handbookBtn)
        .field("handbookCanvas", &TaskSystem::handbookCanvas)
        .field("taskUI_Panel", &TaskSystem::taskUI_Panel)
        .field("handbookTween", &TaskSystem::handbookTween)
        .field("canPlayTweenOnTaskList", &TaskSystem::canPlayTweenOnTaskList)
        .operation("ShowHint", &TaskSystem::ShowHint)
        .operation("EnableHandbookBtn", &TaskSystem::EnableHandbookBtn)
        .operation("ShowInventory", &TaskSystem::ShowInventory);
}
