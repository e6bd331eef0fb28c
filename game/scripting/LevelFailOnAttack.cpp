#include "game/scripting/LevelFailOnAttack.h"

#include "engine/core/Registry.h"
#include "game/flow/GamePlayManager.h"

void LevelFailOnAttack::LevelFail() {
    invoke("LevelFail", 1.0, [] {
        if (GamePlayManager* manager = GamePlayManager::instance.get())
            manager->OnLevelFail();
    });
}

void LevelFailOnAttack::registerType() {
    engine::Registry::add<LevelFailOnAttack>("LevelFailOnAttack")
        .operation("LevelFail", &LevelFailOnAttack::LevelFail);
}
