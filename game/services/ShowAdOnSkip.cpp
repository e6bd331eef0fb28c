/*
 * Forwards a button click to the live ads manager as a video interstitial request; without a
 * manager the click does nothing.
 */
#include "game/services/ShowAdOnSkip.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

void ShowAdOnSkip::AdOnSkipBtn() {
    if (AdsManager* ads = AdsManager::live())
        ads->ShowVideoInterstitial();
}

void ShowAdOnSkip::registerType() {
    engine::Registry::add<ShowAdOnSkip>("ShowAdOnSkip").operation("AdOnSkipBtn", &ShowAdOnSkip::AdOnSkipBtn);
}
