/*
 * Registers the component by name and lets describeLook add its fields.
 */
#include "game/economy/CharacterStore.h"

void CharacterStore::registerType() {
    auto type = engine::Registry::add<CharacterStore>("CharacterStore");
    describeLook(type);
}
