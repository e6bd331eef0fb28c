#pragma once

namespace npc {

// Registers the package's components (GuardController, NpcPlayer). Idempotent.
void registerNpc();

} // namespace npc
