#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "game/player/HealthData.h"

#include <cstdint>
#include <functional>

// The player's hunger during a level: one point less every Hunger.DescreaseRate seconds of play, shown on
// HungerBar; a warning message at exactly 20 points, a revive offer (a rewarded ad) at exactly 0. Each new
// value is traced as "player hunger <value>".
//
// Scene singleton: lives and dies with the gameplay scene; a second one destroys its own object. Every
// operation is safe from inside any hook, trigger, message-box answer or ad callback; main thread only.
class HealthManager : public engine::Component {
public:
    // Empty until a manager is created, and again once it is destroyed.
    static engine::Ref<HealthManager> instance;

    HealthData PlayerHelth;                // set in content; Hunger.MaxAmount and DescreaseRate above 0
    engine::Ref<engine::Image> HungerBar;  // filled image; may be on the persistent HUD
    engine::Ref<engine::Image> HealthBar;  // kept for the content; not driven
    engine::Ref<engine::Image> BladderBar; // kept for the content; not driven
    engine::Ref<engine::Image> SleepBar;   // kept for the content; not driven
    std::uint64_t hungerCoroutine = 0;     // the running countdown's sequence

    // Hunger.CurrentAmount <- min(CurrentAmount + IncreaseValue, MaxAmount), then -Cost assigned to the
    // wallet's Coin_Change (the balance is not checked). The bar is redrawn at the next countdown step.
    void EatItem(int IncreaseValue, int Cost);
    // Starts the countdown on HungerBar and Hunger.
    void StartHunger();
    // Stops every sequence of the manager and starts the countdown again; the value is not refilled.
    void ResetHunger();
    // The countdown: calls `done` when the value reaches exactly 0; ends at 0 or below.
    engine::Task RefreshStats(engine::Ref<engine::Image> StatusBar, HelthType& currentType,
                              std::function<void()> done);
    // The revive of the ad grant and of the wallet's extra life: hunger full, the countdown restarted.
    void Revive();

    // The wallet's extra-life hook: revives the live manager, if any.
    static void lifeEarned();

    // "HealthManager": the fields above but instance and hungerCoroutine; StartHunger, ResetHunger and
    // Revive for content to bind.
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;

private:
    void starving();
};
