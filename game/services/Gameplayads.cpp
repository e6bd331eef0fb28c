/*
 * Requests an image interstitial from the live ads manager on every enable; without a manager it
 * does nothing.
 */
#include "game/services/Gameplayads.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

void Gameplayads::onEnable() {
    if (AdsManager* ads = AdsManager::live())
        ads->ShowImageInterstitial();
}

void Gameplayads::registerType() {
    engine::Registry::add<Gameplayads>("Gameplayads");
}
