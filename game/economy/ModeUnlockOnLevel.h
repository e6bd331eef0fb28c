#pragma once

#include "engine/core/Fields.h"
#include "game/flow/Modes.h"

// The mode that unlocks when play reaches the level at this entry's index; MainMenu: none.
struct ModeUnlockOnLevel {
    Modes mode = Modes::MainMenu;

    static void describe(engine::Fields<ModeUnlockOnLevel>& f) { f("mode", &ModeUnlockOnLevel::mode); }
};
