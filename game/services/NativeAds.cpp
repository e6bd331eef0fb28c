/*
 * Ties the big banner and the game's isPlaying flag to this component being enabled. The two
 * managers are looked up separately, so a missing one skips only its own part.
 */
#include "game/services/NativeAds.h"

#include "engine/core/Registry.h"
#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"

void NativeAds::onEnable() {
    if (AdsManager* ads = AdsManager::live())
        ads->ShowBigBannerAd();
    if (GameManager* game = GameManager::instance.get())
        game->isPlaying = false;
}

void NativeAds::onDisable() {
    if (AdsManager* ads = AdsManager::live())
        ads->HideBigBannerAd();
    if (GameManager* game = GameManager::instance.get())
        game->isPlaying = true;
}

void NativeAds::registerType() {
    engine::Registry::add<NativeAds>("NativeAds");
}
