/*
 * Registers a group of ad components with the engine. The work sits in the initialiser of a
 * function-local static, which runs on the first call and is skipped on later ones.
 */
#include "game/services/RegisterPlacements.h"

#include "game/services/CLoseAdbutton.h"
#include "game/services/GamePlay_Ads_manager.h"
#include "game/services/Gameplayads.h"
#include "game/services/HideReactNativeAd.h"
#include "game/services/NativeAds.h"
#include "game/services/ShowAdOnSkip.h"
#include "game/services/ShowAdontrigger.h"
#include "game/services/ShowReactBannerAds.h"

void registerPlacements() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        GamePlay_Ads_manager::registerType();
        CLoseAdbutton::registerType();
        ShowAdontrigger::registerType();
        Gameplayads::registerType();
        ShowAdOnSkip::registerType();
        NativeAds::registerType();
        HideReactNativeAd::registerType();
        ShowReactBannerAds::registerType();
        // The value itself is not used; it gives the static something to hold so that the lambda
        // runs once.
        return true;
    }();
    (void)done;
}
