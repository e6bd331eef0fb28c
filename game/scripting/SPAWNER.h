#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

// An ambient crowd source. Every frame, once `timeCounter` passes `randomTime`, it makes one character:
// template i of `characters`, i drawn from 0 to 5, at its position shifted along its right axis by a
// random amount in [-1, 1] m, turned by its rotation and then by a random angle in [-`deviation`,
// `deviation`] degrees about the vertical. Templates 0 to 2 are prepared by the girl builder, 3 to 5 by
// the boy builder (prepare, randomise the outfit, start walking, finalise). Then `randomTime` becomes a
// whole 1 to 3 s and the counter restarts; the frame's duration is added after. With the initial values
// the first character comes on the second frame. A drawn template that is missing or empty is skipped
// with one error line (and fewer than six templates is one error line when it starts).
// Trace: "spawn <template> <path> <x> <y> <z> <heading>". [Units: seconds, degrees]
class SPAWNER : public engine::Component {
public:
    static void registerType();

    std::vector<engine::ResourcePath> characters;
    float deviation = 0;
    float randomTime = 0;
    float timeCounter = 0;
    int coin = 0; // the index of the last template drawn

    SPAWNER() { wantHooks(engine::HookUpdate); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void spawn(int index);
};
