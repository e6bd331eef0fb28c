#include "game/services/NativeAds.h"

#include "engine/core/Registry.h"
#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* adsManager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void NativeAds::onEnable() {
    if (AdsManager* ads = adsManager())
        ads->ShowBigBannerAd();
    if (GameManager* game = GameManager::instance.get())
        game->isPlaying = false;
}

void NativeAds::onDisable() {
    if (AdsManager* ads = adsManager())
        ads->HideBigBannerAd();
    if (GameManager* game = GameManager::instance.get())
        game->isPlaying = true;
}

void NativeAds::registerType() {
    engine::Registry::add<NativeAds>("NativeAds");
}
