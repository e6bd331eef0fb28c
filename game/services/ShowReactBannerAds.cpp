#include "game/services/ShowReactBannerAds.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* adsManager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void ShowReactBannerAds::onEnable() {
    if (AdsManager* ads = adsManager())
        ads->ShowBigBannerAd();
}

void ShowReactBannerAds::onDisable() {
    if (AdsManager* ads = adsManager())
        ads->HideBigBannerAd();
}

void ShowReactBannerAds::registerType() {
    engine::Registry::add<ShowReactBannerAds>("ShowReactBannerAds");
}
