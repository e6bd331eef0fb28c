#pragma once

#include "engine/core/Component.h"

// The big banner while enabled.
class ShowReactBannerAds : public engine::Component {
public:
    // "ShowReactBannerAds", no fields; nothing to bind
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
