#pragma once

#include "game/economy/StoreLook.h"

// Dresses a character model from the character store's selections (see StoreLook): the listener of the
// store screen's UseItemAction, and, with isPlayer set, the copy that dresses the player from the saved
// selection each time it is enabled.
class CharacterStore final : public StoreLook {
public:
    // "CharacterStore": Items, bodyObjects, isPlayer as content fields.
    static void registerType();
};
