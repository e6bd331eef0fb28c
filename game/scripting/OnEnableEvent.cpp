/*
 * Runs one event list on activation and a second one from a coroutine that waits first, and offers
 * content three operations that are independent of this sequence. Two of them pass music requests
 * on to EventsManager with the component's own delay; the third moves an object.
 */
#include "game/scripting/OnEnableEvent.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

void OnEnableEvent::onEnable() {
    OnEnableTriggered.invoke();
    // Started after the immediate list has run, so that list comes first even with a wait of 0,
    // and a change it makes to timeToTrigger already counts for this wait.
    startSequence(delayed());
}

engine::Task OnEnableEvent::delayed() {
    co_await engine::wait(double(timeToTrigger));
    OnEnableTriggeredWithDelay.invoke();
}

void OnEnableEvent::PlayerBgMusic(float _startingTime) {
    EventsManager::currentBgMusicEvent.raise(0, _startingTime, BgMusicDelayTime);
}

void OnEnableEvent::StopBgMusic() {
    EventsManager::StopBgMusic.raise(BgMusicDelayTime);
}

void OnEnableEvent::SetNewPosition(engine::Entity* _targetObject) {
    engine::Entity* to = newPosition.get();
    if (!to) {
        engine::Log::error(
            fmt::format("OnEnableEvent {}: newPosition: no object to move to", entity().path()));
        return;
    }
    if (!_targetObject) {
        engine::Log::error(
            fmt::format("OnEnableEvent {}: SetNewPosition: no object to move", entity().path()));
        return;
    }
    // Switched on again only after the move, so hooks run by the activation see the new position.
    // A target that was inactive before the call ends up active too.
    engine::Visibility::setActive(*_targetObject, false);
    _targetObject->transform().setPosition(to->transform().position());
    engine::Visibility::setActive(*_targetObject, true);
    engine::Log::info(_targetObject->name() + " " + to->name());
}

void OnEnableEvent::registerType() {
    engine::Registry::add<OnEnableEvent>("OnEnableEvent")
        .field("OnEnableTriggered", &OnEnableEvent::OnEnableTriggered)
        .field("OnEnableTriggeredWithDelay", &OnEnableEvent::OnEnableTriggeredWithDelay)
        .field("timeToTrigger", &OnEnableEvent::timeToTrigger)
        .field("BgMusicDelayTime", &OnEnableEvent::BgMusicDelayTime)
        .field("newPosition", &OnEnableEvent::newPosition)
        .operation("PlayerBgMusic", &OnEnableEvent::PlayerBgMusic)
        .operation("StopBgMusic", &OnEnableEvent::StopBgMusic)
        .operation("SetNewPosition", &OnEnableEvent::SetNewPosition);
}
