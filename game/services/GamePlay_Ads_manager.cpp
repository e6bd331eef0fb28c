/*
 * Grants two timed helps in a level, free once and then against a rewarded ad. An Activate
 * operation calls offer, which either runs the matching Reward method at once or puts a question
 * whose acceptance leads to payWithAd; the ad's reward callback then runs the same Reward method.
 * Both Reward methods start the one timer through startTimer, onUpdate counts it down, and
 * TimerEnded undoes the effects of both. The question and reward callbacks hold a Ref to the
 * manager, since they may run after it is gone.
 */
#include "game/services/GamePlay_Ads_manager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/Tags.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"
#include "platform/kit/PlayerController.h"
#include "platform/outline/Outline.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float HelpSeconds = 20;
constexpr double FindPlayerDelay = 2;
// The tag given to a hidden player; TimerEnded compares against it to see whether something else
// has retagged the player since.
const std::string Untagged = "Untagged";

// Both tag changes of this component go through here, so that each leaves a trace record.
void setTag(engine::Entity& e, const std::string& tag) {
    e.setTag(tag);
    engine::Trace::record("tag", fmt::format("{} {}", e.path(), tag));
}
} // namespace

GamePlay_Ads_manager::GamePlay_Ads_manager() {
    wantHooks(engine::HookUpdate);
}

engine::Entity* GamePlay_Ads_manager::findPlayer() {
    // The exploration kit's player; a scene without one (a demo's stand-in) offers its tagged object.
    if (kit::PlayerController* player = kit::PlayerController::instance())
        return &player->entity();
    return engine::World::get().findWithTag(Tags::Player);
}

void GamePlay_Ads_manager::onStart() {
    invoke("FindPlayer", FindPlayerDelay, [this] {
        // A hide-and-seek grant before now has found (and untagged) it already.
        if (!Player.get())
            Player = engine::Ref<engine::Entity>(findPlayer());
    });
}

void GamePlay_Ads_manager::missing(const char* field) const {
    engine::Log::error(fmt::format("GamePlay_Ads_manager {}: {} is not set", entity().path(), field));
}

void GamePlay_Ads_manager::payWithAd(void (GamePlay_Ads_manager::*grant)()) {
    AdsManager* ads = AdsManager::live();
    if (!ads)
        return;
    // Set before ShowRewardedAd so that the handler is in place when the ad runs. The assignment
    // replaces whatever handler was stored before, and the captured grant decides which help the
    // ad pays for.
    ads->RewardUser = [self = engine::Ref<GamePlay_Ads_manager>(*this), grant] {
        if (GamePlay_Ads_manager* m = self.get())
            (m->*grant)();
    };
    ads->ShowRewardedAd();
}

void GamePlay_Ads_manager::offer(std::string_view key, std::string question,
                                 void (GamePlay_Ads_manager::*grant)()) {
    if (!engine::Prefs::hasKey(key)) {
        // Stored before the grant runs, so the free use is spent even if the grant stops early on
        // a missing field. With no key stored, the first call writes 1 and grants; the second call
        // finds the key and goes on to the question.
        engine::Prefs::setInt(key, 1);
        (this->*grant)();
        return;
    }
    // Without a UIManager the request ends here: no question, no ad and no grant.
    if (UIManager* ui = UIManager::instance.get())
        ui->DisplayMessageBox(MessageBoxType::Message, std::move(question), true, true, false,
                              [self = engine::Ref<GamePlay_Ads_manager>(*this), grant] {
                                  if (GamePlay_Ads_manager* m = self.get())
                                      m->payWithAd(grant);
                              },
                              {}, {});
}

void GamePlay_Ads_manager::HideAndSeek_Activate() {
    offer(PrefKeys::HideAndSeek, "Do you want to Witch Ignore you? ",
          &GamePlay_Ads_manager::HideAndSeek_Reward);
}

void GamePlay_Ads_manager::ItemVisible_Activate() {
    offer(PrefKeys::VisibleItems, "Do you want to see the Hidden Items? ",
          &GamePlay_Ads_manager::ItemVisible_Reward);
}

void GamePlay_Ads_manager::startTimer(const char* help) {
    timerDuration_ = HelpSeconds;
    // Set to the full time, not added to: a grant with 5 s left gives 20 s, not 25 s, and the help
    // already running is extended with it.
    timeRemaining_ = HelpSeconds;
    timerIsRunning_ = true;
    // onUpdate counts only while both flags are set. StopTimer clears timerIsRunning_ alone, while
    // timerstart_ stays set until TimerEnded.
    timerstart_ = true;
    if (engine::Entity* panel = Timerpnl.get())
        panel->setActive(true);
    else
        missing("Timerpnl");
    if (!timerText.get())
        missing("timerText"); // once here, not at every refresh
    engine::Trace::record("help", fmt::format("{} start {}", help, HelpSeconds));
}

void GamePlay_Ads_manager::HideAndSeek_Reward() {
    startTimer("HideAndSeek");
    if (engine::Button* b = HideBtn.get())
        b->setInteractable(false);
    else
        missing("HideBtn");
    // Granted in the first 2 s, the help still finds its player.
    if (!Player.get())
        Player = engine::Ref<engine::Entity>(findPlayer());
    engine::Entity* player = Player.get();
    if (!player) {
        engine::Log::error(
            fmt::format("GamePlay_Ads_manager {}: Player is not set, nothing to retag", entity().path()));
        return;
    }
    // Only a player still carrying the Player tag is changed. On a second grant while hidden this
    // test fails and untaggedPlayer_ keeps its value from the first, so TimerEnded still restores
    // the tag.
    if (player->compareTag(Tags::Player)) {
        setTag(*player, Untagged);
        untaggedPlayer_ = true;
    }
}

void GamePlay_Ads_manager::ItemVisible_Reward() {
    startTimer("VisibleItems");
    if (engine::Button* b = Visible_Btn.get())
        b->setInteractable(false);
    else
        missing("Visible_Btn");
    engine::Entity* item = Searchable_Item.get();
    if (!item) {
        missing("Searchable_Item");
        return;
    }
    if (auto* outline = item->getComponent<outline::Outline>())
        outline->setEnabled(true);
    else
        engine::Log::error(fmt::format("GamePlay_Ads_manager {}: Searchable_Item {} has no Outline",
                                       entity().path(), item->path()));
}

void GamePlay_Ads_manager::StopTimer() {
    timerIsRunning_ = false;
}

void GamePlay_Ads_manager::onUpdate() {
    if (!timerstart_ || !timerIsRunning_)
        return;
    // The end is handled one update after the time runs out: with 0.01 s left and a 0.02 s frame,
    // this update stores about -0.01, and the next one takes the else branch, resets it to 0 and
    // calls TimerEnded.
    if (timeRemaining_ > 0) {
        timeRemaining_ -= engine::Time::deltaTime();
        UpdateTimerDisplay();
    } else {
        timeRemaining_ = 0;
        timerIsRunning_ = false;
        TimerEnded();
    }
}

void GamePlay_Ads_manager::UpdateTimerDisplay() {
    // Clamped because the last subtraction can leave timeRemaining_ below zero, which would
    // otherwise show as a negative time.
    if (engine::Text* text = timerText.get())
        text->setText(fmt::format("Time: {:.2f}", std::max(0.0f, timeRemaining_)));
    engine::Log::info("its timer update");
}

void GamePlay_Ads_manager::TimerEnded() {
    engine::Log::info("Timer has ended!");
    // Only what hide and seek took is given back: a player a guard untagged since stays untagged.
    if (untaggedPlayer_) {
        // Cleared before the tag is tested, so the claim on the tag ends here even when the player
        // is gone or was retagged.
        untaggedPlayer_ = false;
        if (engine::Entity* player = Player.get(); player && player->compareTag(Untagged))
            setTag(*player, Tags::Player);
    }
    // Content can call TimerEnded with time left; clearing timerstart_ is what makes onUpdate stop
    // counting in that case.
    timerstart_ = false;
    // Both buttons are enabled whichever help ran, and unset fields are passed over without an
    // error line, unlike in the grants.
    if (engine::Button* b = HideBtn.get())
        b->setInteractable(true);
    if (engine::Button* b = Visible_Btn.get())
        b->setInteractable(true);
    if (engine::Entity* item = Searchable_Item.get())
        if (auto* outline = item->getComponent<outline::Outline>())
            outline->setEnabled(false);
    if (engine::Entity* panel = Timerpnl.get())
        panel->setActive(false);
    engine::Trace::record("help", "end");
}

void GamePlay_Ads_manager::registerType() {
    engine::Registry::add<GamePlay_Ads_manager>("GamePlay_Ads_manager")
        .field("timerText", &GamePlay_Ads_manager::timerText)
        .field("HideBtn", &GamePlay_Ads_manager::HideBtn)
        .field("Visible_Btn", &GamePlay_Ads_manager::Visible_Btn)
        .field("Searchable_Item", &GamePlay_Ads_manager::Searchable_Item)
        .field("Timerpnl", &GamePlay_Ads_manager::Timerpnl)
        .operation("HideAndSeek_Activate", &GamePlay_Ads_manager::HideAndSeek_Activate)
        .operation("HideAndSeek_Reward", &GamePlay_Ads_manager::HideAndSeek_Reward)
        .operation("ItemVisible_Activate", &GamePlay_Ads_manager::ItemVisible_Activate)
        .operation("ItemVisible_Reward", &GamePlay_Ads_manager::ItemVisible_Reward)
        .operation("TimerEnded", &GamePlay_Ads_manager::TimerEnded)
        .operation("UpdateTimerDisplay", &GamePlay_Ads_manager::UpdateTimerDisplay);
}
