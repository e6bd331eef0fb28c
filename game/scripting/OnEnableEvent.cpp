#include "game/scripting/OnEnableEvent.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"

void OnEnableEvent::onEnable() {
    OnEnableTriggered.invoke();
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
    if (!_targetObject || !to)
        return;
    _targetObject->setActive(false);
    _targetObject->transform().setPosition(to->transform().position());
    _targetObject->setActive(true);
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
