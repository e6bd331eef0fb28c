#pragma once

#include "game/services/ShowReactBannerAds.h"

// The big banner while enabled, as ShowReactBannerAds; resume buttons bind its HideNativeonResume.
class HideReactNativeAd : public ShowReactBannerAds {
public:
    // Bound to resume buttons; it does nothing.
    void HideNativeonResume() {}

    // "HideReactNativeAd", no fields; content may bind HideNativeonResume
    static void registerType();
};
