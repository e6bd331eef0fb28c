/*
 * Turns trigger reports into two event lists: an entry must pass a tag test and then waits out a
 * delay, while an exit does neither.
 */
#include "game/scripting/TriggerEvent.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

void TriggerEvent::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    if (phase == engine::TriggerPhase::Exit) {
        TriggerExitEvent.invoke();
        return;
    }
    // An entry with another tag, or a phase that is neither Enter nor Exit, does nothing.
    if (phase == engine::TriggerPhase::Enter && otherCollider.entity().compareTag(CollideObjectTag))
        invoke("TriggerEnterEvent", double(TimeDelay), [this] { TriggerEnterEvent.invoke(); });
}

void TriggerEvent::registerType() {
    engine::Registry::add<TriggerEvent>("TriggerEvent")
        .field("TriggerEnterEvent", &TriggerEvent::TriggerEnterEvent)
        .field("TriggerExitEvent", &TriggerEvent::TriggerExitEvent)
        .field("CollideObjectTag", &TriggerEvent::CollideObjectTag)
        .field("TimeDelay", &TriggerEvent::TimeDelay)
        .check([](const TriggerEvent& t, std::vector<engine::ContentCheck>& faults) {
            // Negated so that NaN, for which >= is false, is reported as well.
            if (!(t.TimeDelay >= 0))
                faults.push_back({"TimeDelay", "must be 0 or more seconds"});
        });
}
