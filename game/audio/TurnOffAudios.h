#pragma once

#include "engine/core/Component.h"

// A marker that content places on objects; it has no state and does nothing.
class TurnOffAudios : public engine::Component {
public:
    // "TurnOffAudios"; no fields, no operations.
    static void registerType();
};
