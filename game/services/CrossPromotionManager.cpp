/*
 * Passes requests for cross-promotion ads on to the live ads manager. Each operation looks
 * AdsManager up at the time of the call and keeps no pointer to it, and creation itself makes one
 * interstitial request.
 */
#include "game/services/CrossPromotionManager.h"

#include "engine/core/Registry.h"
#include "game/flow/Singleton.h"
#include "game/services/AdsManager.h"

engine::Ref<CrossPromotionManager> CrossPromotionManager::instance;

namespace {
// Initialised for its side effect, the registration of instance with Singleton::clearOnReset.
const bool crossPromotionManagerRegistered = Singleton::clearOnReset(CrossPromotionManager::instance);
} // namespace

void CrossPromotionManager::onCreate() {
    (void)crossPromotionManagerRegistered;
    Singleton::findOnly(instance, *this);
    // Asked once, at creation: an AdsManager that goes live later misses this request, and nothing
    // here repeats it.
    ShowInterstitalCp();
}

void CrossPromotionManager::ShowInterstitalCp() {
    if (AdsManager* a = AdsManager::live())
        a->ShowCPInterstitial();
}

void CrossPromotionManager::ShowBannerCp() {
    if (AdsManager* a = AdsManager::live())
        a->ShowCPBannerAd();
}

void CrossPromotionManager::HideBannerCp() {
    if (AdsManager* a = AdsManager::live())
        a->HideCPBannerAd();
}

void CrossPromotionManager::registerType() {
    engine::Registry::add<CrossPromotionManager>("CrossPromotionManager")
        .operation("ShowInterstitalCp", &CrossPromotionManager::ShowInterstitalCp)
        .operation("ShowBannerCp", &CrossPromotionManager::ShowBannerCp)
        .operation("HideBannerCp", &CrossPromotionManager::HideBannerCp);
}
