/*
 * Turns trigger entries into path changes for a guard and into an event for other objects.
 * onTrigger picks the action from the entrant's tag and the flags, and reroute reports whether a
 * guard was there to take the change.
 */
#include "game/ai/WaypointTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/ai/AiCustomFunctions.h"
#include "game/flow/Tags.h"

#include <fmt/format.h>

bool WaypointTrigger::reroute() {
    AiCustomFunctions* guard = AiCustomFunctions::Instance.get();
    if (!guard) {
        engine::Log::error(
            fmt::format("WaypointTrigger {}: no AiCustomFunctions to re-route", entity().name()));
        return false;
    }
    guard->ForcePathchange(waypointvalue);
    return true;
}

void WaypointTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase != engine::TriggerPhase::Enter)
        return;
    const engine::Entity& e = other.entity();
    // The order of the tests matters: reroute has an effect, so it runs only once tag and flag
    // agree, and the event follows only if it succeeded.
    if (e.compareTag(Tags::Enemy) && enemy && reroute())
        AwakeEnemyevent.invoke();
    if (e.compareTag(Tags::Player) && player)
        reroute();
    // Independent of the re-route above, so the event is raised even if that failed.
    if (e.compareTag(Tags::Player) && awakeenemy)
        AwakeEnemyevent.invoke();
}

void WaypointTrigger::registerType() {
    static const bool done = [] {
        engine::Registry::add<WaypointTrigger>("WaypointTrigger")
            .field("waypointvalue", &WaypointTrigger::waypointvalue)
            .field("enemy", &WaypointTrigger::enemy)
            .field("player", &WaypointTrigger::player)
            .field("awakeenemy", &WaypointTrigger::awakeenemy)
            .field("AwakeEnemyevent", &WaypointTrigger::AwakeEnemyevent);
        return true;
    }();
    (void)done;
}
