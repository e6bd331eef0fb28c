#pragma once

#include "engine/core/Component.h"

// The full-screen overlay around the big image banner. While it is shown the game is frozen: enabling it
// hides the big banner, destroys the banner and sets the time scale to 0; disabling it makes the big
// banner again and shows it, makes the banner again (it shows itself once loaded) and sets the time scale
// back to 1. Its object is shown and hidden by AdsManager's ShowBigImageBannerAd and HideBigImageBannerAd.
class ImageInterstitalAD : public engine::Component {
public:
    // The overlay's close button: hides the big image banner and with it the overlay. Safe from inside
    // any hook or callback.
    void CloseAD();

    // "ImageInterstitalAD", no fields; content may bind CloseAD.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
