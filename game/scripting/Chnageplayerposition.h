#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
}

// Moves the object tagged "Player" (found when it starts) to one of two fixed places of the Story
// scenes: the main door, (185, 14, 143) facing 128 degrees about the vertical, or the bus, (44, 2, 151)
// with its rotation kept. Without a player each call is one error line.
// Trace: "teleport <entity> <x> <y> <z> <heading>" (2 decimals, heading in degrees with 1).
class Chnageplayerposition : public engine::Component {
public:
    static void registerType();

    void Changepositiontomaindoor();
    void ChangepositiontoBus();

protected:
    void onStart() override;

private:
    engine::Entity* playerOrError(const char* operation) const;
    engine::Ref<engine::Entity> player_;
};
