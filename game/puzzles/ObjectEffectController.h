#pragma once

#include "engine/core/Component.h"

// Two flags level content sets; no behaviour.
class ObjectEffectController : public engine::Component {
public:
    bool rotate = false;
    bool showParticleEffect = false;

    // "ObjectEffectController": rotate, showParticleEffect.
    static void registerType();
};
