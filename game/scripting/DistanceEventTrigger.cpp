/*
 * Compares the distance between player and guide each frame and acts only when it changes side.
 * hasEventTriggered holds the side last reported: TargetAway sets it and TargetClose clears it, so
 * each runs once per crossing. While either reference is null the update does nothing. Both
 * reactions are also operations that content can call directly, and they then change the same
 * flag.
 */
#include "game/scripting/DistanceEventTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "platform/kit/PlayerController.h"
#include "platform/waypoints/splineMove.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

void DistanceEventTrigger::onStart() {
    kit::PlayerController* kitPlayer = kit::PlayerController::instance();
    if (!kitPlayer) {
        engine::Log::error(fmt::format("DistanceEventTrigger {}: player: no first-person player in the scene",
                                       entity().path()));
        // Drops a player set by content as well, so the null test in onUpdate keeps the component
        // idle.
        player.reset();
        return;
    }
    player = engine::Ref<engine::Entity>(kitPlayer->entity());
}

void DistanceEventTrigger::onUpdate() {
    engine::Entity* p = player.get();
    engine::Entity* t = target.get();
    if (!p || !t)
        return;
    const float d = glm::distance(p->transform().position(), t->transform().position());
    // With the default 15 m, a player at 16 m causes one TargetAway and, once back at 14 m, one
    // TargetClose. At 15 m both strict comparisons fail and the flag keeps its value.
    if (triggerDistance < d && !hasEventTriggered)
        TargetAway();
    else if (triggerDistance > d && hasEventTriggered)
        TargetClose();
}

void DistanceEventTrigger::setGuideText(const char* text) {
    if (engine::Text* label = Guidetext.get())
        label->setText(text);
    // Recorded even when there is no label to write to.
    engine::Trace::record("guide", text);
}

void DistanceEventTrigger::TargetAway() {
    setGuideText("Waiting for you. Hurry up");
    AngelAway.invoke();
    hasEventTriggered = true;
}

void DistanceEventTrigger::TargetClose() {
    if (!movetopath) {
        engine::Entity* t = target.get();
        if (auto* walk = t ? t->getComponent<waypoints::splineMove>() : nullptr)
            walk->setEnabled(true);
        else
            engine::Log::error(fmt::format("DistanceEventTrigger {}: target: no splineMove to walk the path",
                                           entity().path()));
        // Set even if no splineMove was found, so the missing component is logged once. Later
        // returns of the player do not enable the walk again, even if something has switched it
        // off since.
        movetopath = true;
    }
    setGuideText("Follow Me");
    AngelClose.invoke();
    hasEventTriggered = false;
}

void DistanceEventTrigger::AngelDissapear() {
    AngelFinalpoint.invoke();
}

void DistanceEventTrigger::WaitToDissapear() {
    invoke("AngelDissapear", 3.0, [this] { AngelDissapear(); });
}

void DistanceEventTrigger::registerType() {
    engine::Registry::add<DistanceEventTrigger>("DistanceEventTrigger")
        .field("AngelAway", &DistanceEventTrigger::AngelAway)
        .field("AngelClose", &DistanceEventTrigger::AngelClose)
        .field("AngelFinalpoint", &DistanceEventTrigger::AngelFinalpoint)
        .field("player", &DistanceEventTrigger::player)
        .field("target", &DistanceEventTrigger::target)
        .field("triggerDistance", &DistanceEventTrigger::triggerDistance)
        .field("Guidetext", &DistanceEventTrigger::Guidetext)
        .field("hasEventTriggered", &DistanceEventTrigger::hasEventTriggered)
        .field("movetopath", &DistanceEventTrigger::movetopath)
        .operation("TargetAway", &DistanceEventTrigger::TargetAway)
        .operation("TargetClose", &DistanceEventTrigger::TargetClose)
        .operation("AngelDissapear", &DistanceEventTrigger::AngelDissapear)
        .operation("WaitToDissapear", &DistanceEventTrigger::WaitToDissapear);
}
