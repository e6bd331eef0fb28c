/*
 * Registers the marker under its name, with nothing to configure.
 */
#include "game/audio/TurnOffAudios.h"

#include "engine/core/Registry.h"

void TurnOffAudios::registerType() {
    engine::Registry::add<TurnOffAudios>("TurnOffAudios");
}
