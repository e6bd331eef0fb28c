/*
 * Shows or removes the user agreement depending on one stored key. The start hook calls LoadData,
 * which destroys the object when the key exists; SaveData writes that key, and shown_ keeps the
 * two trace records paired.
 */
#include "game/services/ConcentForm.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/AddressOpener.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"
#include "game/services/AdsManager.h"

void ConcentForm::onStart() {
    LoadData();
}

void ConcentForm::LoadData() {
    // Tests only that the key exists, not its value, so a stored 0 counts as accepted too.
    if (engine::Prefs::hasKey(PrefKeys::UserAgreement)) {
        engine::World::get().destroy(entity());
        return;
    }
    // Content may bind LoadData as well, so shown_ keeps a repeated call from recording "consent
    // on" twice.
    if (!shown_ && isActiveAndEnabled()) {
        shown_ = true;
        engine::Trace::record("ui", "consent on");
    }
}

void ConcentForm::onDisable() {
    if (!shown_)
        return;
    shown_ = false;
    engine::Trace::record("ui", "consent off");
}

void ConcentForm::SaveData() {
    engine::Prefs::setInt(PrefKeys::UserAgreement, 1);
    engine::Prefs::flush();
}

void ConcentForm::GoToPrivacyPolicy() {
    const AdsManager* ads = AdsManager::live();
    // Without a live ads manager an empty string is passed to open.
    engine::AddressOpener::open(ads ? ads->AndroidAdData().PrivacyPolicy : std::string());
}

void ConcentForm::registerType() {
    engine::Registry::add<ConcentForm>("ConcentForm")
        .operation("LoadData", &ConcentForm::LoadData)
        .operation("SaveData", &ConcentForm::SaveData)
        .operation("GoToPrivacyPolicy", &ConcentForm::GoToPrivacyPolicy);
}
