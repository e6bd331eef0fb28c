#include "game/services/ShowAdOnSkip.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* adsManager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void ShowAdOnSkip::AdOnSkipBtn() {
    if (AdsManager* ads = adsManager())
        ads->ShowVideoInterstitial();
}

void ShowAdOnSkip::registerType() {
    engine::Registry::add<ShowAdOnSkip>("ShowAdOnSkip").operation("AdOnSkipBtn", &ShowAdOnSkip::AdOnSkipBtn);
}
