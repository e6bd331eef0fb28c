/*
 * Runs the hunger countdown and what follows when it runs out. onStart launches RefreshStats as a
 * sequence, which works directly on PlayerHelth.Hunger, so points added by EatItem count from its
 * next step. At 0 the sequence ends and starving offers a choice: a rewarded ad leads to Revive,
 * which refills the value and starts a new sequence, while refusing opens the level-fail popup.
 * New countdown steps begin only while GameManager reports play.
 */
#include "game/player/HealthManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/economy/EconomySystemManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Popups.h"
#include "game/flow/Singleton.h"
#include "game/services/AdsManager.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

engine::Ref<HealthManager> HealthManager::instance;

namespace {
const bool healthManagerRegistered = Singleton::clearOnReset(HealthManager::instance);

constexpr float WarningAt = 20.0f; // [Units: points]

void traceHunger(float value) {
    engine::Trace::record("player", fmt::format("hunger {}", value));
}
} // namespace

void HealthManager::onCreate() {
    (void)healthManagerRegistered;
    Singleton::sceneOnly(instance, *this);
}

void HealthManager::onStart() {
    StartHunger();
}

void HealthManager::StartHunger() {
    // Hunger is passed by reference and the callback holds this, so the sequence must not outlive
    // the manager.
    hungerCoroutine = startSequence(RefreshStats(HungerBar, PlayerHelth.Hunger, [this] { starving(); }));
}

void HealthManager::ResetHunger() {
    // Without this, an old countdown still running would go on beside the new one and hunger would
    // fall twice as fast.
    stopAllSequences();
    StartHunger();
}

void HealthManager::Revive() {
    // The refill comes first because a countdown that finds 0 ends at once and makes the offer
    // again.
    PlayerHelth.Hunger.CurrentAmount = PlayerHelth.Hunger.MaxAmount;
    traceHunger(PlayerHelth.Hunger.CurrentAmount);
    ResetHunger();
}

void HealthManager::lifeEarned() {
    if (HealthManager* health = instance.get())
        health->Revive();
}

void HealthManager::EatItem(int IncreaseValue, int Cost) {
    HelthType& hunger = PlayerHelth.Hunger;
    // With 90 of 100 points, food worth 20 gives 100, not 110.
    hunger.CurrentAmount = std::min(hunger.CurrentAmount + float(IncreaseValue), hunger.MaxAmount);
    traceHunger(hunger.CurrentAmount);
    if (EconomySystemManager* wallet = EconomySystemManager::instance.get())
        wallet->Coin_Change(-Cost);
}

engine::Task HealthManager::RefreshStats(engine::Ref<engine::Image> StatusBar, HelthType& currentType,
                                         std::function<void()> done) {
    for (;;) {
        // Written as a negated test so that NaN ends the countdown too. Whole start values step
        // down to exactly 0 and call done; 0.5 steps to -0.5 and ends without it.
        if (!(currentType.CurrentAmount > 0.0f)) {
            if (currentType.CurrentAmount == 0.0f && done)
                done();
            co_return;
        }
        const GameManager* game = GameManager::instance.get();
        if (game && game->isPlaying) {
            // At a rate of 3, a value of 21 becomes 20 after 3 s; with a maximum of 100 the bar
            // then shows 0.2 and the warning opens.
            co_await engine::wait(currentType.DescreaseRate);
            currentType.CurrentAmount -= 1.0f;
            traceHunger(currentType.CurrentAmount);
            if (engine::Image* bar = StatusBar.get())
                bar->setFillAmount(currentType.CurrentAmount / currentType.MaxAmount);
            // Equality makes the warning come once per descent: 19 does not repeat it, but eating
            // back above 20 lets it come again.
            if (currentType.CurrentAmount == WarningAt)
                if (UIManager* ui = UIManager::instance.get())
                    ui->DisplayMessageBox(MessageBoxType::Message, std::string(MessageTexts::HungerWarning),
                                          false, false, true, {}, {}, {});
        } else {
            // Gives up the frame while play is stopped; looping without a wait would never return
            // control.
            co_await engine::nextFrame();
        }
    }
}

void HealthManager::starving() {
    UIManager* ui = UIManager::instance.get();
    if (!ui)
        return;
    // Either answer may come after the level is gone: both hold the manager by handle.
    engine::Ref<HealthManager> self(*this);
    ui->DisplayMessageBox(
        MessageBoxType::Message, std::string(MessageTexts::Revive), true, true, false,
        [self] {
            AdsManager* ads = AdsManager::instance.get();
            if (!ads)
                return;
            // Set before the ad is shown, so the reward has its handler whenever it arrives.
            ads->RewardUser = [self] {
                if (HealthManager* health = self.get())
                    health->Revive();
            };
            ads->ShowRewardedAd();
        },
        [] {
            if (UIManager* menus = UIManager::instance.get())
                menus->LoadPopup(Popups::LevelFail);
        },
        {});
}

void HealthManager::registerType() {
    engine::Registry::add<HealthManager>("HealthManager")
        .field("PlayerHelth", &HealthManager::PlayerHelth)
        .field("HungerBar", &HealthManager::HungerBar)
        .field("HealthBar", &HealthManager::HealthBar)
        .field("BladderBar", &HealthManager::BladderBar)
        .field("SleepBar", &HealthManager::SleepBar)
        .operation("StartHunger", &HealthManager::StartHunger)
        .operation("ResetHunger", &HealthManager::ResetHunger)
        .operation("Revive", &HealthManager::Revive)
        .check([](const HealthManager& h, std::vector<engine::ContentCheck>& faults) {
            // The fill divides by MaxAmount; a countdown step of 0 seconds would spin.
            const HelthType& hunger = h.PlayerHelth.Hunger;
            if (!(hunger.MaxAmount > 0.0f))
                faults.push_back({"PlayerHelth",
                                  fmt::format("Hunger.MaxAmount must be above 0, not {}", hunger.MaxAmount)});
            if (!(hunger.DescreaseRate > 0.0f))
                faults.push_back({"PlayerHelth", fmt::format("Hunger.DescreaseRate must be above 0, not {}",
                                                             hunger.DescreaseRate)});
        });
}
