/*
 * Turns a player's entry into the volume into one guard camera event.
 */
#include "game/ai/GuardCamTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Tags.h"

// Other phases are ignored, so leaving does not undo the event; a volume with showCam false can
// switch the cameras off.
void GuardCamTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase == engine::TriggerPhase::Enter && other.entity().compareTag(Tags::Player))
        EventsManager::ShowGuardCamEvent.raise(showCam);
}

void GuardCamTrigger::registerType() {
    static const bool done = (engine::Registry::add<GuardCamTrigger>("GuardCamTrigger")
                                  .field("showCam", &GuardCamTrigger::showCam),
                              true);
    (void)done;
}
