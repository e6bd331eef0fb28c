/*
 * Forwards game progress, purchases and design events to the static analytics wrapper. The three
 * level operations build a progression name and pass through GameProgressionEvent, which sends it;
 * purchases and design events go to the wrapper directly. The object registers itself as the
 * shared instance on creation and initializes analytics in its start hook.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Registry.h"
#include "game/flow/Singleton.h"
#include "game/services/AnalyticsEvents.h"
#include "platform/analytics/Analytics.h"

engine::Ref<AnalyticsManager> AnalyticsManager::instance;

namespace {
// Exists for the side effect of its initialiser, which hands instance to Singleton::clearOnReset;
// the bool itself is not used for any decision.
const bool analyticsManagerRegistered = Singleton::clearOnReset(AnalyticsManager::instance);
} // namespace

void AnalyticsManager::onCreate() {
    (void)analyticsManagerRegistered;
    Singleton::persistent(instance, *this);
}

void AnalyticsManager::onStart() {
    analytics::Analytics::initialize();
}

void AnalyticsManager::Analytics_Start_Level(int levelID) {
    GameProgressionEvent(analytics::ProgressionStatus::Start, AnalyticsEvents::levelProgression(levelID));
}

void AnalyticsManager::Analytics_Complete_Level(int levelID) {
    GameProgressionEvent(analytics::ProgressionStatus::Complete, AnalyticsEvents::levelProgression(levelID));
}

void AnalyticsManager::Analytics_Fail_Level(int levelID) {
    GameProgressionEvent(analytics::ProgressionStatus::Fail, AnalyticsEvents::levelProgression(levelID));
}

void AnalyticsManager::GameProgressionEvent(analytics::ProgressionStatus status,
                                            const std::string& Progression) {
    analytics::Analytics::progressionEvent(status, Progression);
}

void AnalyticsManager::SendPurchaseEvents(int amount, const std::string& purchasedItem) {
    // The amount travels with the fixed currency "Coins"; the four trailing text arguments are
    // sent empty.
    analytics::Analytics::businessEvent(AnalyticsEvents::PurchaseCurrency, amount, purchasedItem, "", "", "",
                                        "");
}

void AnalyticsManager::SendDesignEvent(const std::string& eventname) {
    analytics::Analytics::designEvent(eventname);
}

// GameProgressionEvent and SendPurchaseEvents are not registered as operations, so they are
// reached from C++ code rather than from content.
void AnalyticsManager::registerType() {
    engine::Registry::add<AnalyticsManager>("AnalyticsManager")
        .operation("Analytics_Start_Level", &AnalyticsManager::Analytics_Start_Level)
        .operation("Analytics_Complete_Level", &AnalyticsManager::Analytics_Complete_Level)
        .operation("Analytics_Fail_Level", &AnalyticsManager::Analytics_Fail_Level)
        .operation("SendDesignEvent", &AnalyticsManager::SendDesignEvent);
}
