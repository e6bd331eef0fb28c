#pragma once

#include "engine/core/Component.h"

// A video interstitial (when one is ready) from its skip button.
class ShowAdOnSkip : public engine::Component {
public:
    void AdOnSkipBtn();

    // "ShowAdOnSkip", no fields; content may bind AdOnSkipBtn
    static void registerType();
};
