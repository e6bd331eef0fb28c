/*
 * Reacts when the player, or an enemy if triggerForGuard is set, enters its volume: it can
 * complete a task, runs the bound event list and then destroys itself unless told to stay.
 * onCreate prepares the guard case by making sure the object has a rigid body. The remaining
 * methods are operations for content to bind; the guard ones look up a guard at each call and do
 * nothing without one, and the music one raises an event.
 */
#include "game/scripting/LevelEventTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AiCustomFunctions.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Tags.h"
#include "platform/kit/PlayerController.h"

namespace {
AiCustomFunctions* firstGuard() {
    // Not cached, so a guard that appears or goes away between calls is handled. With several
    // guards in the world, only the one found is driven.
    return engine::World::get().findObjectOfType<AiCustomFunctions>();
}
} // namespace

void LevelEventTrigger::onCreate() {
    if (!triggerForGuard)
        return;
    // A body already on the object keeps its settings. A new one is made kinematic so that forces
    // and gravity do not move the trigger.
    engine::RigidBody* body = entity().getComponent<engine::RigidBody>();
    if (!body) {
        body = &entity().addComponent<engine::RigidBody>();
        body->setKinematic(true);
    }
    guardBody = engine::Ref<engine::RigidBody>(body);
}

void LevelEventTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    // An object marked for destruction can still be reported an entry; without the second test
    // that entry would run the events again.
    if (phase != engine::TriggerPhase::Enter || entity().isDestroying())
        return;
    // The flag swaps the tag and does not add one: a guard trigger ignores the player.
    if (!otherCollider.entity().compareTag(triggerForGuard ? Tags::Enemy : Tags::Player))
        return;
    // A trigger completes its task once, like every task raiser; a reusable trigger fires its list again.
    if (isTask) {
        // Cleared before the raise, so a handler that leads back here cannot complete the task
        // twice.
        isTask = false;
        EventsManager::OnTaskCompleted.raise();
    }
    OnPlayerTriggered.invoke();
    if (showAdOnTrigger) {
        showAdOnTrigger = false;
        engine::Log::info(std::string("Trigger ad : ") +
                          std::string(AdsEventSystem::AdsTypeNames[std::size_t(showAdType)]));
    }
    // A trigger that stays runs its event list again on each later entry, while its task and ad
    // flags are already used up.
    if (!dontDestroyAfterTrigger)
        engine::Visibility::destroy(entity());
}

void LevelEventTrigger::GuardPathChange(std::string name) {
    if (AiCustomFunctions* guard = firstGuard())
        guard->ChangePath(std::move(name));
}

void LevelEventTrigger::GuardStartRunning() {
    if (AiCustomFunctions* guard = firstGuard())
        guard->StartingWalkToRun();
}

void LevelEventTrigger::GuardStartWalking() {
    if (AiCustomFunctions* guard = firstGuard())
        guard->StartingRunToWalk();
}

void LevelEventTrigger::GuardDetectionRadiusUpdate() {
    if (AiCustomFunctions* guard = firstGuard())
        guard->StartingRunToWalk();
}

void LevelEventTrigger::SetNewDestination(engine::Entity*) {
    AiCustomFunctions* guard = firstGuard();
    kit::PlayerController* player = kit::PlayerController::instance();
    // Needs both a guard and a player; if either is missing, the call ends without a log line.
    if (guard && player)
        guard->SetNewDestionation(&player->entity());
}

void LevelEventTrigger::StopBgMusic() {
    // The delay travels as the event's argument; no timer is started here.
    EventsManager::StopBgMusic.raise(BgMusicDelayTime);
}

void LevelEventTrigger::registerType() {
    engine::Registry::add<LevelEventTrigger>("LevelEventTrigger")
        .field("isTask", &LevelEventTrigger::isTask)
        .field("OnPlayerTriggered", &LevelEventTrigger::OnPlayerTriggered)
        .field("triggerForGuard", &LevelEventTrigger::triggerForGuard)
        .field("dontDestroyAfterTrigger", &LevelEventTrigger::dontDestroyAfterTrigger)
        .field("BgMusicDelayTime", &LevelEventTrigger::BgMusicDelayTime)
        .field("showAdOnTrigger", &LevelEventTrigger::showAdOnTrigger)
        .field("showAdType", &LevelEventTrigger::showAdType)
        .operation("GuardPathChange", &LevelEventTrigger::GuardPathChange)
        .operation("GuardStartRunning", &LevelEventTrigger::GuardStartRunning)
        .operation("GuardStartWalking", &LevelEventTrigger::GuardStartWalking)
        .operation("GuardDetectionRadiusUpdate", &LevelEventTrigger::GuardDetectionRadiusUpdate)
        .operation("SetNewDestination", &LevelEventTrigger::SetNewDestination)
        .operation("StopBgMusic", &LevelEventTrigger::StopBgMusic);
}
