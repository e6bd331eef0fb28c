/*
 * Turns the player's first entry into a trigger volume into one image interstitial request.
 */
#include "game/services/ShowAdontrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/flow/Tags.h"
#include "game/services/AdsManager.h"

void ShowAdontrigger::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    if (phase != engine::TriggerPhase::Enter || shown_ || !otherCollider.entity().compareTag(Tags::Player))
        return;
    // Set before the ad call and the deactivation, and also without a manager, so the single
    // chance is used up either way.
    shown_ = true;
    if (AdsManager* ads = AdsManager::live())
        ads->ShowImageInterstitial();
    entity().setActive(false);
}

void ShowAdontrigger::registerType() {
    engine::Registry::add<ShowAdontrigger>("ShowAdontrigger");
}
