#pragma once

#include "game/economy/StoreLook.h"

// The animation store's look: the same fields and behaviour as CharacterStore (see StoreLook), wired in
// content to the objects that show the chosen animation.
class AnimStore final : public StoreLook {
public:
    // "AnimStore": Items, bodyObjects, isPlayer as content fields.
    static void registerType();
};
