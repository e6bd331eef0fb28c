/*
 * Connects the service components, the ad configuration check and two per-frame updates to the
 * engine. Everything happens in the initialiser of a function-local static, so a repeated call
 * adds no second checker or system.
 */
#include "game/services/RegisterServices.h"

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/services/AdsData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsEventCall.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ConcentForm.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionManager.h"
#include "game/services/GotoLink.h"
#include "game/services/ImageInterstitalAD.h"
#include "game/services/InternetCheckManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"

void registerServices() {
    // Registrations, checkers and systems survive resets, and a type name may be registered only once.
    static const bool done = [] {
        AdsManager::registerType();
        ImageInterstitalAD::registerType();
        AnalyticsManager::registerType();
        AnalyticsEventCall::registerType();
        ConcentForm::registerType();
        InternetCheckManager::registerType();
        GotoLink::registerType();
        CrossPromotion::registerType();
        CrossPromotionManager::registerType();
        // The first entry decides which files the checker covers. The lambda runs the ad
        // configuration reader on such a document just for the faults it reports.
        engine::Content::addChecker(
            {&AdsData::isAdsFile,
             [](const std::filesystem::path& file, const engine::Value& document,
                engine::ContentFaults& faults) { AdsData::fromDocument(file, document, faults); }});
        engine::World& world = engine::World::get();
        // Both updates share one phase, and the ad network is added first so that its handlers run
        // before the analytics batch is committed.
        world.addSystem(engine::FramePhase::AfterSequences, &ads::AdNetwork::update);
        world.addSystem(engine::FramePhase::AfterSequences, &analytics::Analytics::update);
        return true;
    }();
    (void)done;
}
