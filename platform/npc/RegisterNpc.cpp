/*
 * Forwards to each component's own registration and keeps no flag of its own.
 */
#include "platform/npc/RegisterNpc.h"

#include "platform/npc/GuardController.h"
#include "platform/npc/NpcPlayer.h"

namespace npc {

void registerNpc() {
    GuardController::registerType();
    NpcPlayer::registerType();
}

} // namespace npc
