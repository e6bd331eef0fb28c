/*
 * Asks the engine at start to keep this object when scenes change.
 */
#include "game/ui/GameQualitySetting.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

void GameQualitySetting::onStart() {
    entity().keepAcrossLoads();
}

void GameQualitySetting::registerType() {
    engine::Registry::add<GameQualitySetting>("GameQualitySetting");
}
