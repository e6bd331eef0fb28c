#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
}

// Each time its object is enabled: the first-person player (inactive included) is switched off, moved to
// the teleporter's position and turned to its heading (about the vertical only), `fadingCanvasPrefab` is
// instantiated when set; 0.5 s later the player is switched on again and, 2 s after that, the
// teleporter's own object is destroyed. Without a player: one error line, nothing else.
// Trace: "teleport <entity> <x> <y> <z> <heading>", and the player's "hide"/"show" rows.
class PlayerTeleporter : public engine::Component {
public:
    static void registerType();

    engine::Ref<engine::Entity> _currentTarget; // kept for the content
    engine::ResourcePath fadingCanvasPrefab;

protected:
    void onEnable() override;
};
