/*
 * Moves the first-person player to this object's pose while the player is switched off, then
 * removes itself. The move happens at once in onEnable; two nested delays do the rest, so this
 * object is destroyed about 2.5 seconds after it was enabled.
 */
#include "game/scripting/PlayerTeleporter.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "game/scripting/Teleport.h"
#include "platform/kit/PlayerController.h"

#include <fmt/format.h>

void PlayerTeleporter::onEnable() {
    kit::PlayerController* kitPlayer = kit::PlayerController::instance();
    if (!kitPlayer) {
        engine::Log::error(
            fmt::format("PlayerTeleporter {}: player: no first-person player in the scene", entity().path()));
        return;
    }
    engine::Entity& player = kitPlayer->entity();
    engine::Visibility::setActive(player, false);
    teleportTo(player, transform().position(), headingOf(entity()));
    // Faults of the prefab are logged without a return: the player is already off, and only the
    // callback below switches it on again.
    if (!fadingCanvasPrefab.empty()) {
        engine::Content::Result fade = engine::Content::instantiate(fadingCanvasPrefab.path);
        for (const auto& fault : fade.faults)
            engine::Log::error(
                fmt::format("PlayerTeleporter {}: fadingCanvasPrefab: {}", entity().path(), fault.message));
    }
    // The Ref lets the callback notice a player destroyed during the half second. The removal of
    // this object is scheduled in either case.
    const engine::Ref<engine::Entity> moved(player);
    invoke("Teleport", 0.5, [this, moved] {
        if (engine::Entity* p = moved.get())
            engine::Visibility::setActive(*p, true);
        invoke("DestroySelf", 2.0, [this] { engine::Visibility::destroy(entity()); });
    });
}

void PlayerTeleporter::registerType() {
    engine::Registry::add<PlayerTeleporter>("PlayerTeleporter")
        .field("_currentTarget", &PlayerTeleporter::_currentTarget)
        .field("fadingCanvasPrefab", &PlayerTeleporter::fadingCanvasPrefab);
}
