/*
 * Registers the type, then passes the registration to describeLook for its fields.
 */
#include "game/economy/AnimStore.h"

void AnimStore::registerType() {
    auto type = engine::Registry::add<AnimStore>("AnimStore");
    describeLook(type);
}
