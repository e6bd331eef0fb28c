#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/analytics/AnalyticsEvent.h"

#include <string>

// The persistent manager that starts the analytics SDK and sends the game's progression, business and
// design events. The first one created wins; a later copy destroys its own object. Every send is
// fire-and-forget and safe from inside any callback of the game (ad handlers included). Main thread only.
class AnalyticsManager : public engine::Component {
public:
    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<AnalyticsManager> instance;

    // Progression events named LevelProgression + `levelID` ("Level - 7").
    void Analytics_Start_Level(int levelID);
    void Analytics_Complete_Level(int levelID);
    void Analytics_Fail_Level(int levelID);
    void GameProgressionEvent(analytics::ProgressionStatus status, const std::string& Progression);
    // A store business event: `amount` coins spent on `purchasedItem`.
    void SendPurchaseEvents(int amount, const std::string& purchasedItem);
    void SendDesignEvent(const std::string& eventname);

    // "AnalyticsManager"; content may bind the level operations (int) and SendDesignEvent (string).
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;
};
