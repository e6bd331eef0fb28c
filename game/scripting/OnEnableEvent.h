#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {
class Entity;
}

// A designer's relay run by its object's activation: each enabling invokes `OnEnableTriggered` at once and
// `OnEnableTriggeredWithDelay` `timeToTrigger` seconds later (the wait ends if the object goes inactive
// first). Also relays the background music events with its own `BgMusicDelayTime` and moves objects to
// `newPosition`. [Units: seconds of game time]
class OnEnableEvent : public engine::Component {
public:
    static void registerType();

    engine::EventList OnEnableTriggered;
    engine::EventList OnEnableTriggeredWithDelay;
    float timeToTrigger = 0;
    float BgMusicDelayTime = 1;
    engine::Ref<engine::Entity> newPosition;

    void PlayerBgMusic(float _startingTime);
    void StopBgMusic();
    // Deactivates the target, moves it to newPosition's position, reactivates it and logs the two names.
    // Without newPosition or a target: one error line, nothing moves.
    void SetNewPosition(engine::Entity* _targetObject);

protected:
    void onEnable() override;

private:
    engine::Task delayed();
};
