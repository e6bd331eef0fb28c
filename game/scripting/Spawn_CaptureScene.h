#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

// A cut-scene starter: Spawn_Cutscene() instantiates `Cutscene` at the active first-person player's
// position and rotation, then switches off its own object and the player (the content switches the
// player on again). Without an active player, or without a template, one error line and nothing else.
// Trace: "spawn <template> <path> <x> <y> <z> <heading>", then the "hide" rows.
class Spawn_CaptureScene : public engine::Component {
public:
    static void registerType();

    engine::ResourcePath Cutscene;

    void Spawn_Cutscene();
};
