/*
 * Mirrors a hide-state event into the `IsDead` flag, which is also a registered content field. The
 * subscription lasts from enable to disable, so an event raised outside that span is missed and
 * the flag keeps its last value.
 */
#include "platform/npc/NpcPlayer.h"

#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/flow/EventsManager.h"

namespace npc {

void NpcPlayer::SetPlayerAsDead(bool _state) {
    // Repeated events with the same state stop here, so the trace holds only real changes.
    if (IsDead == _state)
        return;
    IsDead = _state;
    engine::Trace::record("npc", _state ? "player dead true" : "player dead false");
}

void NpcPlayer::onEnable() {
    EventsManager::PlayerHideState.subscribe<&NpcPlayer::SetPlayerAsDead>(*this);
}

void NpcPlayer::onDisable() {
    EventsManager::PlayerHideState.unsubscribe<&NpcPlayer::SetPlayerAsDead>(*this);
}

void NpcPlayer::registerType() {
    static const bool done = [] {
        engine::Registry::add<NpcPlayer>("NpcPlayer")
            .field("IsDead", &NpcPlayer::IsDead)
            .operation("SetPlayerAsDead", &NpcPlayer::SetPlayerAsDead);
        return true;
    }();
    (void)done;
}

} // namespace npc
