/*
 * Looks the tagged player up once at start and teleports it on request; both operations go through
 * playerOrError, so a missing player is logged and nothing moves.
 */
#include "game/scripting/Chnageplayerposition.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/Tags.h"
#include "game/scripting/Teleport.h"

#include <fmt/format.h>

void Chnageplayerposition::onStart() {
    // A player that is created or tagged after this start is not picked up, because nothing looks
    // again.
    player_ = engine::Ref<engine::Entity>(engine::World::get().findWithTag(Tags::Player));
}

engine::Entity* Chnageplayerposition::playerOrError(const char* operation) const {
    // Resolved at each call, since the player may have gone since the start; `operation` only
    // names the caller in the error line.
    engine::Entity* player = player_.get();
    if (!player)
        engine::Log::error(fmt::format("Chnageplayerposition {}: {} found no object tagged \"{}\"",
                                       entity().path(), operation, Tags::Player));
    return player;
}

void Chnageplayerposition::Changepositiontomaindoor() {
    if (engine::Entity* player = playerOrError("Changepositiontomaindoor"))
        teleportTo(*player, {185, 14, 143}, 128);
}

void Chnageplayerposition::ChangepositiontoBus() {
    if (engine::Entity* player = playerOrError("ChangepositiontoBus"))
        teleportTo(*player, {44, 2, 151}, std::nullopt);
}

void Chnageplayerposition::registerType() {
    engine::Registry::add<Chnageplayerposition>("Chnageplayerposition")
        .operation("Changepositiontomaindoor", &Chnageplayerposition::Changepositiontomaindoor)
        .operation("ChangepositiontoBus", &Chnageplayerposition::ChangepositiontoBus);
}
