/*
 * Swaps the player for a cut-scene made at the same pose. Spawn_Cutscene checks the player and the
 * template before it makes anything, so a refused call changes nothing. The switching off comes
 * last, after the pose has been read and the spawn rows are recorded.
 */
#include "game/scripting/Spawn_CaptureScene.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "game/scripting/SpawnTrace.h"
#include "platform/kit/PlayerController.h"

#include <fmt/format.h>

void Spawn_CaptureScene::Spawn_Cutscene() {
    kit::PlayerController* kitPlayer = kit::PlayerController::instance();
    // A successful call leaves the player switched off, so a repeated call ends here until
    // something switches the player on again.
    if (!kitPlayer || !kitPlayer->entity().activeInHierarchy()) {
        engine::Log::error(fmt::format(
            "Spawn_CaptureScene {}: player: no active first-person player in the scene", entity().path()));
        return;
    }
    if (Cutscene.empty()) {
        engine::Log::error(fmt::format("Spawn_CaptureScene {}: Cutscene: no template set", entity().path()));
        return;
    }
    engine::Entity& player = kitPlayer->entity();
    engine::Content::Result made = engine::Content::instantiate(Cutscene.path, player.transform().position(),
                                                                player.transform().rotation());
    // Faults are logged but do not stop the start: the roots that were made are traced, and this
    // object and the player still go off.
    for (const auto& fault : made.faults)
        engine::Log::error(
            fmt::format("Spawn_CaptureScene {}: Cutscene: {}", entity().path(), fault.message));
    for (engine::Entity* root : made.roots)
        traceSpawn(Cutscene.path, *root);
    engine::Visibility::setActive(entity(), false);
    engine::Visibility::setActive(player, false);
}

void Spawn_CaptureScene::registerType() {
    engine::Registry::add<Spawn_CaptureScene>("Spawn_CaptureScene")
        .field("Cutscene", &Spawn_CaptureScene::Cutscene)
        .operation("Spawn_Cutscene", &Spawn_CaptureScene::Spawn_Cutscene);
}
