#include "game/services/Gameplayads.h"

#include "engine/core/Registry.h"
#include "game/services/AdsManager.h"

namespace {
AdsManager* adsManager() {
    return AdsManager::instance.isAlive() ? AdsManager::instance.get() : nullptr;
}
} // namespace

void Gameplayads::onEnable() {
    if (AdsManager* ads = adsManager())
        ads->ShowImageInterstitial();
}

void Gameplayads::registerType() {
    engine::Registry::add<Gameplayads>("Gameplayads");
}
