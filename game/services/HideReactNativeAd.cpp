/*
 * Registers the type and its one bindable operation; the banner handling on enable and disable is
 * inherited.
 */
#include "game/services/HideReactNativeAd.h"

#include "engine/core/Registry.h"

void HideReactNativeAd::registerType() {
    engine::Registry::add<HideReactNativeAd>("HideReactNativeAd")
        .operation("HideNativeonResume", &HideReactNativeAd::HideNativeonResume);
}
