/*
 * Freezes the game for as long as the overlay is enabled and takes the regular banners away
 * meanwhile. CloseAD goes through the ads manager first and then deactivates the object itself;
 * the banners return and time runs again in onDisable.
 */
#include "game/services/ImageInterstitalAD.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* manager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void ImageInterstitalAD::onEnable() {
    if (AdsManager* ads = manager()) {
        ads->HideBigBannerAd();
        ads->HideBannerAd();
    }
    engine::Time::setTimeScale(0.0f);
}

void ImageInterstitalAD::onDisable() {
    if (AdsManager* ads = manager()) {
        ads->InitializeBigBannerAds();
        ads->ShowBigBannerAd();
        ads->InitializeBannerAds();
    }
    // Outside the manager check, so time runs again even when no ads manager is alive.
    engine::Time::setTimeScale(1.0f);
}

void ImageInterstitalAD::CloseAD() {
    if (AdsManager* ads = manager())
        ads->HideBigImageBannerAd();
    // Without a manager, or when this is not the manager's overlay, the game must still unfreeze.
    entity().setActive(false);
}

void ImageInterstitalAD::registerType() {
    engine::Registry::add<ImageInterstitalAD>("ImageInterstitalAD")
        .operation("CloseAD", &ImageInterstitalAD::CloseAD);
}
