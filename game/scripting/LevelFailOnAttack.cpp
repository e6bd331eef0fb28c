/*
 * LevelFail only schedules the request, and GamePlayManager is looked up when the second has
 * passed, so a manager that appears or goes in the meantime is handled by what is live at that
 * moment.
 */
#include "game/scripting/LevelFailOnAttack.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/flow/GamePlayManager.h"

#include <fmt/format.h>

void LevelFailOnAttack::LevelFail() {
    invoke("LevelFail", 1.0, [this] {
        if (GamePlayManager* manager = GamePlayManager::instance.get())
            manager->OnLevelFail();
        else
            engine::Log::error(
                fmt::format("LevelFailOnAttack {}: no GamePlayManager to fail the level", entity().path()));
    });
}

void LevelFailOnAttack::registerType() {
    engine::Registry::add<LevelFailOnAttack>("LevelFailOnAttack")
        .operation("LevelFail", &LevelFailOnAttack::LevelFail);
}
