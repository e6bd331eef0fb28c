#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

// A level's two paid helps, each free the first time (its key stored, granted at once, no question), later
// offered for a rewarded ad: hide and seek makes the player undetectable (its tag "Untagged") and visible
// items outlines the object searched for. Both share one timer of 20 s of scaled game time (a pause freezes
// it); a second grant restarts it, and both helps end together. `Player` is looked up 2 s after start, and
// again at a hide-and-seek grant if not found by then. A missing field is one error line naming the object
// and the field; the rest of the step runs.
//
// Trace: "help HideAndSeek start 20" / "help VisibleItems start 20" at a grant, "help end" when the helps
// end, "tag <player> Untagged" / "tag <player> Player" when a help changes the player's tag.
class GamePlay_Ads_manager : public engine::Component {
public:
    GamePlay_Ads_manager();

    engine::Ref<engine::Entity> Player;          // found at run time, not content
    engine::Ref<engine::Text> timerText;         // "Time: 12.34"
    engine::Ref<engine::Button> HideBtn;         // hide and seek's button
    engine::Ref<engine::Button> Visible_Btn;     // visible items' button
    engine::Ref<engine::Entity> Searchable_Item; // carries an outline::Outline, off until the help runs
    engine::Ref<engine::Entity> Timerpnl;        // shown while the helps run

    // The button operations: the free first use, else the question; Yes pays with a rewarded ad.
    void HideAndSeek_Activate();
    void ItemVisible_Activate();
    // The grants. A grant that runs after this manager is gone (its level unloaded) does nothing.
    void HideAndSeek_Reward();
    void ItemVisible_Reward();
    // Halts the count without ending the helps. No content binds it.
    void StopTimer();
    // Ends both helps: buttons interactable, outline off, panel hidden; the player's tag restored only when
    // hide and seek took it and nothing else has changed it since.
    void TimerEnded();
    // "Time: {0:F2}" of the seconds left, and the log line "its timer update".
    void UpdateTimerDisplay();

    float timeRemaining() const { return timeRemaining_; } // [Units: s]
    bool timerIsRunning() const { return timerIsRunning_; }

    // The player: the exploration kit's player, else the first object tagged Tags::Player (a demo's stand-in).
    static engine::Entity* findPlayer();

    // "GamePlay_Ads_manager": the fields above but Player; content may bind the four help operations,
    // TimerEnded and UpdateTimerDisplay.
    static void registerType();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void startTimer(const char* help);
    void missing(const char* field) const;
    // The free first use under `key` (stored, granted at once), else `question`; Yes pays with an ad.
    void offer(std::string_view key, std::string question, void (GamePlay_Ads_manager::*grant)());
    // Sets `RewardUser` to `grant` on this manager (empty once it is gone) and shows a rewarded ad.
    void payWithAd(void (GamePlay_Ads_manager::*grant)());

    float timerDuration_ = 20; // [Units: s]
    float timeRemaining_ = 0;  // [Units: s]
    bool timerIsRunning_ = false;
    bool timerstart_ = false;
    bool untaggedPlayer_ = false; // hide and seek changed the player's tag from "Player"
};
