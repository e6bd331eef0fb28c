#pragma once

#include "engine/core/Component.h"

// The big banner while enabled.
class HideReactNativeAd : public engine::Component {
public:
    // Bound to resume buttons; it does nothing.
    void HideNativeonResume() {}

    // "HideReactNativeAd", no fields; content may bind HideNativeonResume
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
