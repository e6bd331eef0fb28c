/*
 * Gives content a set of bindable calls that raise EventsManager events, so a scene can drive
 * level flow, HUD and music. The methods keep no state between calls; the three registered fields
 * are their only settings. Apart from onStart, nothing here runs until a bound operation or other
 * caller invokes it.
 */
#include "game/scripting/VEXEventSystem.h"

#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"
#include "game/ui/UIManager.h"

void VEXEventSystem::onStart() {
    if (callShowGameObjectEventOnStart)
        EventsManager::ShowGameObject.raise(false);
}

void VEXEventSystem::TriggerEvent() {
    Events.invoke();
    EventsManager::ShowGameObject.raise(true);
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadPopup(Popups::HUD);
}

// Runs the list alone, for content that must leave the HUD groups and popups as they are.
void VEXEventSystem::JustTriggerEvent() {
    Events.invoke();
}

void VEXEventSystem::OnLevelFailedEvent() {
    EventsManager::OnLevelFailed.raise();
}

void VEXEventSystem::OnLevelCompleteEvent() {
    EventsManager::OnLevelCompleted.raise();
}

void VEXEventSystem::OnTaskCompleteEvent() {
    EventsManager::OnTaskCompleted.raise();
}

void VEXEventSystem::Show_InGameplayUI(bool state) {
    EventsManager::ShowGameObject.raise(state);
}

// The caller picks the starting time only; the first argument is fixed at 0 and the delay comes
// from BgMusicDelayTime, which StopBgMusic uses too.
void VEXEventSystem::PlayerBgMusic(float _startingTime) {
    EventsManager::currentBgMusicEvent.raise(0, _startingTime, BgMusicDelayTime);
}

void VEXEventSystem::StopBgMusic() {
    EventsManager::StopBgMusic.raise(BgMusicDelayTime);
}

// Content finds fields and operations by the quoted names, so renaming one breaks the scenes that
// bind it.
void VEXEventSystem::registerType() {
    engine::Registry::add<VEXEventSystem>("VEXEventSystem")
        .field("Events", &VEXEventSystem::Events)
        .field("callShowGameObjectEventOnStart", &VEXEventSystem::callShowGameObjectEventOnStart)
        .field("BgMusicDelayTime", &VEXEventSystem::BgMusicDelayTime)
        .operation("TriggerEvent", &VEXEventSystem::TriggerEvent)
        .operation("JustTriggerEvent", &VEXEventSystem::JustTriggerEvent)
        .operation("OnLevelFailedEvent", &VEXEventSystem::OnLevelFailedEvent)
        .operation("OnLevelCompleteEvent", &VEXEventSystem::OnLevelCompleteEvent)
        .operation("OnTaskCompleteEvent", &VEXEventSystem::OnTaskCompleteEvent)
        .operation("Show_InGameplayUI", &VEXEventSystem::Show_InGameplayUI)
        .operation("PlayerBgMusic", &VEXEventSystem::PlayerBgMusic)
        .operation("StopBgMusic", &VEXEventSystem::StopBgMusic);
}
