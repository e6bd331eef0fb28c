#pragma once

#include "engine/core/Component.h"

// Bound in the content where the player or its camera is replaced: points the scene's indicator registry
// at the new one. Without a registry nothing happens. An object that is missing, or for the camera one
// without a Camera, logs one error line naming this object and the operation, and the registry keeps what
// it had.
class ChangeDirectonalArrowPlayer : public engine::Component {
public:
    void Reassign_Player(engine::Entity* plr);
    void Reassign_camera(engine::Entity* cam);

    // "ChangeDirectonalArrowPlayer": Reassign_Player and Reassign_camera (object) as operations.
    static void registerType();
};
