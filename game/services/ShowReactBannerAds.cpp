/*
 * Shows the big banner on enable and hides it on disable, skipping either when no ads manager is
 * live. HideReactNativeAd inherits both hooks.
 */
#include "game/services/ShowReactBannerAds.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

void ShowReactBannerAds::onEnable() {
    if (AdsManager* ads = AdsManager::live())
        ads->ShowBigBannerAd();
}

void ShowReactBannerAds::onDisable() {
    if (AdsManager* ads = AdsManager::live())
        ads->HideBigBannerAd();
}

void ShowReactBannerAds::registerType() {
    engine::Registry::add<ShowReactBannerAds>("ShowReactBannerAds");
}
