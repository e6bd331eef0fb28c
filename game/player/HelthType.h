#pragma once

#include "engine/core/Fields.h"

// One need of the player, in points. Set in content; only hunger is simulated.
struct HelthType {
    float CurrentAmount = 0.0f; // present value [Units: points]
    float MaxAmount = 0.0f;     // full value; the bar shows CurrentAmount / MaxAmount [Limit: > 0]
    float DescreaseRate = 0.0f; // seconds between two one-point decreases [Units: s] [Limit: > 0]

    static void describe(engine::Fields<HelthType>& f) {
        f("CurrentAmount", &HelthType::CurrentAmount)("MaxAmount", &HelthType::MaxAmount)(
            "DescreaseRate", &HelthType::DescreaseRate);
    }
};
