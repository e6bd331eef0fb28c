/*
 * Turns the entry of a tagged collider into OnTriggerEntered, and offers content an operation that
 * sends EnemyAI::instance to named waypoints. The two meet only where content binds that operation
 * to an event.
 */
#include "game/ai/AiTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/ai/EnemyAI.h"

void AiTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase == engine::TriggerPhase::Enter && other.entity().compareTag(TriggerTag))
        OnTriggerEntered.invoke();
}

void AiTrigger::UpdateAiWayPoint(std::string _newWaypoints) {
    engine::Log::info("Player has ENtered trigger");
    // With no live EnemyAI the request is dropped after the log line.
    if (EnemyAI* ai = EnemyAI::instance.get())
        ai->UpdateAndMoveToWaypoints(std::move(_newWaypoints));
}

void AiTrigger::registerType() {
    static const bool done = [] {
        engine::Registry::add<AiTrigger>("AiTrigger")
            .field("TriggerTag", &AiTrigger::TriggerTag)
            .field("OnTriggerEntered", &AiTrigger::OnTriggerEntered)
            .operation("UpdateAiWayPoint", &AiTrigger::UpdateAiWayPoint);
        return true;
    }();
    (void)done;
}
