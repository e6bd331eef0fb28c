#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "game/flow/AdsEventSystem.h"

#include <string>

namespace engine {
class Entity;
class RigidBody;
} // namespace engine

// A trigger volume of a level: when an object tagged "Player" enters (or "Enemy", with
// `triggerForGuard`), it completes a task (`isTask`, cleared then: a task completes once), invokes
// `OnPlayerTriggered`, passes `showAdType` to the trigger ad hook once (`showAdOnTrigger` is cleared; the
// hook only logs "Trigger ad : <AdsType>"), and destroys its own object unless `dontDestroyAfterTrigger`. A
// guard trigger adds a kinematic RigidBody to its object when created, as guards carry none. Needs a trigger
// collider on its object.
//
// Guard commands go to the first AiCustomFunctions of the scene and do nothing without one.
class LevelEventTrigger : public engine::Component {
public:
    static void registerType();

    bool isTask = false;
    engine::EventList OnPlayerTriggered;
    bool triggerForGuard = false;
    bool dontDestroyAfterTrigger = false;
    float BgMusicDelayTime = 1; // [Units: s]
    bool showAdOnTrigger = false;
    AdsEventSystem::AdsType showAdType = AdsEventSystem::AdsType::QuickInterstitial;
    engine::Ref<engine::RigidBody> guardBody; // the body added for a guard trigger

    void GuardPathChange(std::string name);
    void GuardStartRunning();
    void GuardStartWalking();
    void GuardDetectionRadiusUpdate();
    // Sends the guard to the player's current position; the argument is not used.
    void SetNewDestination(engine::Entity* _newDestination);
    void StopBgMusic();

protected:
    void onCreate() override;
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;
};
