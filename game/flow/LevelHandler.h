#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class RawImage;
}

// Walks a level through its tasks. The tasks are the direct children of `tasksParent`, in child order;
// the content makes the first one active and the others inactive. Each EventsManager.OnTaskCompleted
// hides the finished task object and shows the next one; after the last one the counters stay at
// `tasks` and further completions only re-hide the last object. Whether the level is complete is the
// task panel's decision, not this handler's. The public operations are relays level designers bind to
// scene events.
//
// Trace (kind "task"): "show <path>" and "hide <path>" when a task object's active flag changes.
//
// Lives inside a level template. Every operation is safe from inside any hook, event handler or
// binding; main thread only.
class LevelHandler : public engine::Component {
public:
    engine::Ref<engine::Entity> tasksParent;
    std::vector<engine::Ref<engine::Entity>> allTasks; // filled from tasksParent at start
    int tasks = 0;                                     // task objects found
    int currentTask = 1;        // one-based number of the active task [Limit: 1..max(tasks, 1)]
    int oldTask = 1;            // one-based number of the task object hidden by the next completion
    float musicDelay = 0.1f;    // fade delay sent with background-music requests [Units: s]
    bool showAdOnStart = false; // ask for a quick interstitial when the level starts

    // EventsManager.OnTaskCompleted half a second from now.
    void CallOnTaskCompleteEvent();
    // EventsManager.OnTaskCompleted now.
    void OnTaskCompletedEvent();
    void CallEnableDisableObjectsEvent(bool _state);
    // EventsManager.currentBgMusicEvent(0, _time, musicDelay). [Units: s]
    void PlayBgMusic(float _time);
    // Completes the level through GamePlayManager without raising EventsManager.OnLevelCompleted.
    void DirectLevelCompleteCall();
    // true disables the kit's interaction manager: the event carries the negation.
    void DisableInteractionManager(bool _state);
    void TakeScreenShot(engine::RawImage* _rawImage); // not owned; may be null
    void ShowIntersitialAd();
    void ShowQuickAd();
    void ShowHighIntersitialAd();
    void ShowRewardedAd();

    // "LevelHandler": tasksParent, musicDelay and showAdOnStart as content fields; every operation above
    // as one content may bind (TakeScreenShot takes the object carrying the raw image).
    static void registerType();

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void OnCurrentTaskComplete();
    void setTaskActive(int index, bool active); // zero-based; an index without an object is skipped
};
