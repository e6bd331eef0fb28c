#pragma once

#include "engine/core/Component.h"

// An image interstitial (when one is ready) each time it is enabled.
class Gameplayads : public engine::Component {
public:
    // "Gameplayads", no fields; nothing to bind
    static void registerType();

protected:
    void onEnable() override;
};
