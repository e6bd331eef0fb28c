#include "game/services/HideReactNativeAd.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* adsManager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void HideReactNativeAd::onEnable() {
    if (AdsManager* ads = adsManager())
        ads->ShowBigBannerAd();
}

void HideReactNativeAd::onDisable() {
    if (AdsManager* ads = adsManager())
        ads->HideBigBannerAd();
}

void HideReactNativeAd::registerType() {
    engine::Registry::add<HideReactNativeAd>("HideReactNativeAd")
        .operation("HideNativeonResume", &HideReactNativeAd::HideNativeonResume);
}
