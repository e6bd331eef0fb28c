#pragma once

#include "engine/core/Fields.h"
#include "game/player/HelthType.h"

// The four needs of the player; only Hunger is read or changed.
struct HealthData {
    HelthType Hunger;
    HelthType Health;
    HelthType Bladder;
    HelthType Sleep;

    static void describe(engine::Fields<HealthData>& f) {
        f("Hunger", &HealthData::Hunger)("Health", &HealthData::Health)("Bladder", &HealthData::Bladder)(
            "Sleep", &HealthData::Sleep);
    }
};
