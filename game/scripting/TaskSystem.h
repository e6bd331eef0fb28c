#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "platform/tween/ScaleTween.h"

#include <string>
#include <vector>

// The task panel of a gameplay scene: the current objective and hint, a counter of completed tasks out of
// the level's total, the hint, handbook and inventory buttons. It counts every EventsManager.OnTaskCompleted
// and, once the count reaches the level's total, raises EventsManager.OnLevelCompleted one second later,
// once per panel. The panel belongs to the gameplay scene, so each level starts with a fresh one.
//
// Trace (kind "task"): "counter <text>" each time the counter label gets a new text; "show <path>" and
// "hide <path>" when the panel shows or hides the hint, its button, the handbook button or canvas.
//
// The last panel created is `Instance`. Every operation is safe from inside any hook, event handler or
// button click; main thread only.
class TaskSystem : public engine::Component {
public:
    static engine::Ref<TaskSystem> Instance;

    // The level's task total, copied from EventsManager.totalTasks one second after start. [Limit: >= 0]
    int totalTasks = 0;
    // Completions counted in this level. Only grows.
    int completedTask = 0;
    engine::Ref<engine::Text> objectiveTxt;
    engine::Ref<engine::Text> hintTxt;
    engine::Ref<engine::Text> completedTaskTxt;    // "<completed> / <total>"
    engine::Ref<engine::Entity> currentHintObject; // shown by the hint button
    engine::Ref<engine::Entity> ShowHintBtn;
    engine::Ref<engine::Entity> handbookBtn;
    engine::Ref<engine::Entity> handbookCanvas;
    engine::Ref<engine::Entity> taskUI_Panel;
    engine::Ref<tween::ScaleTween> handbookTween; // attention animation of the handbook button
    // Per completed-task index (completion n reads element n - 1): whether the handbook button animates.
    // An index past the end does not animate.
    std::vector<bool> canPlayTweenOnTaskList{false, false};

    // The hint button: shows currentHintObject and hides the hint button.
    void ShowHint();
    // Shows or hides both the handbook button and the handbook canvas.
    void EnableHandbookBtn(bool _state);
    // Raises EventsManager.OnShowInventoryBtn.
    void ShowInventory();
    // Listener of EventsManager.OnUpdateTaskData: the objective and hint texts, the counter (against
    // EventsManager.totalTasks) and the hint object. `_hintObject` may be null.
    void UpdateTaskData(engine::Entity* _hintObject, const std::string& _currentObjectiveTxt,
                        const std::string& _currentHintTxt);

    // "TaskSystem": the fields above as content fields; ShowHint, EnableHandbookBtn (bool) and
    // ShowInventory as operations content may bind.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void OnTaskComplete();
    void ShowLevelFail();
    void RefrshUiData();
    void InitializeTaskData();
    void ShowLevelCompletedPanel();
    // The total a completion is measured against: the copy, or the published total until the copy is made.
    int taskTotal() const;
    void setCounter(int total);

    bool completionScheduled_ = false;
};
