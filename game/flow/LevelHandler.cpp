/*
 * Steps a level through its tasks and passes designer-bound calls on as events. onStart collects
 * the task objects and publishes their number in EventsManager::totalTasks. After that each
 * OnTaskCompleted event heard while enabled, whether raised through this class or elsewhere,
 * reaches OnCurrentTaskComplete, which moves the two counters and switches objects through
 * setTaskActive. The counters are one-based while allTasks is zero-based, hence the `- 1` at the
 * calls.
 */
#include "game/flow/LevelHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "game/flow/AdsEventSystem.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/GamePlayManager.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/AnalyticsManager.h"

#include <fmt/format.h>

namespace {
constexpr double TaskCompleteDelaySeconds = 0.5;
} // namespace

void LevelHandler::onEnable() {
    EventsManager::OnTaskCompleted.subscribe<&LevelHandler::OnCurrentTaskComplete>(*this);
}

void LevelHandler::onDisable() {
    // The count is shared through EventsManager, so it is cleared here rather than outlasting the
    // level that set it.
    EventsManager::totalTasks = 0;
    EventsManager::OnTaskCompleted.unsubscribe<&LevelHandler::OnCurrentTaskComplete>(*this);
}

void LevelHandler::onStart() {
    if (showAdOnStart)
        AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::QuickInterstitial);
    // Child order becomes index order in allTasks, which is the order of play. Without a parent
    // nothing is added, and a completion then finds no object to switch.
    if (engine::Entity* parent = tasksParent.get()) {
        for (engine::Transform* child : parent->transform().children())
            allTasks.emplace_back(child->entity());
    } else {
        engine::Log::error(fmt::format("LevelHandler on {}: tasksParent is not set; the level has no tasks",
                                       entity().path()));
    }
    tasks = static_cast<int>(allTasks.size());
    EventsManager::totalTasks = tasks;
}

// Does nothing for an index outside the list, a task object that is gone, or one already in the
// wanted state; the last case keeps the trace to real changes.
void LevelHandler::setTaskActive(int index, bool active) {
    if (index < 0 || index >= static_cast<int>(allTasks.size()))
        return;
    engine::Entity* task = allTasks[static_cast<std::size_t>(index)].get();
    if (!task || task->activeSelf() == active)
        return;
    task->setActive(active);
    engine::Trace::record("task", fmt::format("{} {}", active ? "show" : "hide", task->path()));
}

// With three tasks, the first completion hides index 0, sets both counters to 2 and shows index 1;
// the second hides index 1, sets them to 3 and shows index 2. The third hides index 2, and since 3
// < 3 is false the counters stay.
void LevelHandler::OnCurrentTaskComplete() {
    setTaskActive(oldTask - 1, false);
    if (currentTask < tasks) {
        const int next = currentTask;
        // Both counters move before the object is activated, so a completion raised during
        // activation already works on the new task.
        currentTask = next + 1;
        oldTask = next + 1;
        setTaskActive(next, true);
    } else {
        setTaskActive(currentTask - 1, false);
    }
    // currentTask has already advanced here: with three tasks the completions report 2, 3 and 3.
    if (AnalyticsManager* analytics = AnalyticsManager::instance.get())
        analytics->SendDesignEvent(AnalyticsEvents::levelTask(Constant::CurrentSelectedLevel, currentTask));
}

void LevelHandler::CallOnTaskCompleteEvent() {
    invoke("OnTaskCompletedEvent", TaskCompleteDelaySeconds, [this] { OnTaskCompletedEvent(); });
}

void LevelHandler::OnTaskCompletedEvent() {
    EventsManager::OnTaskCompleted.raise();
}

void LevelHandler::CallEnableDisableObjectsEvent(bool _state) {
    EventsManager::ShowGameObject.raise(_state);
}

void LevelHandler::PlayBgMusic(float _time) {
    EventsManager::currentBgMusicEvent.raise(0, _time, musicDelay);
}

void LevelHandler::DirectLevelCompleteCall() {
    // The manager ignores the call when the level is already complete, so a second one advances
    // nothing.
    if (GamePlayManager* gameplay = GamePlayManager::instance.get())
        gameplay->OnLevelComplete();
    else
        engine::Log::error("LevelHandler: no GamePlayManager in this scene; the level is not completed");
}

void LevelHandler::DisableInteractionManager(bool _state) {
    EventsManager::DisableInteractionManagerEvent.raise(!_state);
}

void LevelHandler::TakeScreenShot(engine::RawImage* _rawImage) {
    EventsManager::ImageTakenEvent.raise(_rawImage);
}

// This and the three relays below differ only in the ad type; each raises a request and gets no
// answer back.
void LevelHandler::ShowIntersitialAd() {
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Intersitial);
}

void LevelHandler::ShowQuickAd() {
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::QuickInterstitial);
}

void LevelHandler::ShowHighIntersitialAd() {
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::HighInterstitial);
}

void LevelHandler::ShowRewardedAd() {
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Rewarded);
}

void LevelHandler::registerType() {
    engine::Registry::add<LevelHandler>("LevelHandler")
        .field("tasksParent", &LevelHandler::tasksParent)
        .field("musicDelay", &LevelHandler::musicDelay)
        .field("showAdOnStart", &LevelHandler::showAdOnStart)
        .operation("CallOnTaskCompleteEvent", &LevelHandler::CallOnTaskCompleteEvent)
        .operation("OnTaskCompletedEvent", &LevelHandler::OnTaskCompletedEvent)
        .operation("CallEnableDisableObjectsEvent", &LevelHandler::CallEnableDisableObjectsEvent)
        .operation("PlayBgMusic", &LevelHandler::PlayBgMusic)
        .operation("DirectLevelCompleteCall", &LevelHandler::DirectLevelCompleteCall)
        .operation("DisableInteractionManager", &LevelHandler::DisableInteractionManager)
        .operation("TakeScreenShot", engine::ArgumentKind::Object,
                   [](LevelHandler& h, const engine::Argument& a) {
                       // The bound argument is an entity while the method wants its raw image,
                       // hence the lookup here. An empty reference is passed on as a null image.
                       engine::Entity* target = std::get<engine::Ref<engine::Entity>>(a).get();
                       h.TakeScreenShot(target ? target->getComponent<engine::RawImage>() : nullptr);
                   })
        .operation("ShowIntersitialAd", &LevelHandler::ShowIntersitialAd)
        .operation("ShowQuickAd", &LevelHandler::ShowQuickAd)
        .operation("ShowHighIntersitialAd", &LevelHandler::ShowHighIntersitialAd)
        .operation("ShowRewardedAd", &LevelHandler::ShowRewardedAd);
}
