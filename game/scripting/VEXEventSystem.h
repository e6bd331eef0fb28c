#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// A relay for level designers: bound operations that invoke its `Events` list, raise the hub's level and
// HUD events and ask for the background music. When it starts with `callShowGameObjectEventOnStart` set
// it raises ShowGameObject(false), hiding the HUD groups until TriggerEvent shows them. Every operation is
// safe from inside any hook or event list. [Units: BgMusicDelayTime s]
class VEXEventSystem : public engine::Component {
public:
    static void registerType();

    engine::EventList Events;
    bool callShowGameObjectEventOnStart = true;
    float BgMusicDelayTime = 1;

    // In order: `Events`, ShowGameObject(true), the HUD popup (nothing when no UIManager is alive).
    void TriggerEvent();
    void JustTriggerEvent();
    void OnLevelFailedEvent();
    void OnLevelCompleteEvent();
    void OnTaskCompleteEvent();
    void Show_InGameplayUI(bool state);
    void PlayerBgMusic(float _startingTime);
    void StopBgMusic();

protected:
    void onStart() override;
};
