#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

// How a level of the gameplay scene ends. A completion plays the completion sound, advances
// Constant.CurrentSelectedLevel (wrapping to 0 after the last level), saves it as the mode's progress,
// checks the mode-unlock table and then, two seconds later, opens the level-complete popup (or first asks
// whether to go to the newly unlocked mode). A failure opens the level-fail popup at once.
//
// Only the first completion of a scene counts: a level completes once, however many completions reach it
// (later ones leave one log line).
//
// Scene singleton: lives and dies with the gameplay scene; a second one destroys its own object. Every
// operation is safe from inside any hook, event handler or message-box answer; main thread only.
class GamePlayManager : public engine::Component {
public:
    // Empty until a manager is created, and again once it is destroyed.
    static engine::Ref<GamePlayManager> instance;

    // Listener of EventsManager.OnLevelCompleted; LevelHandler.DirectLevelCompleteCall calls it directly.
    void OnLevelComplete();
    // Listener of EventsManager.OnLevelFailed.
    void OnLevelFail();
    // The unlock entry at the new level index: none (MainMenu) starts the level-complete delay; a mode is
    // recorded as unlocked and the player asked whether to play it.
    void NewModeUnlockCheck();

    bool levelCompleted() const { return levelCompleted_; }

    // "GamePlayManager": OnLevelComplete, OnLevelFail and NewModeUnlockCheck as operations content may bind.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    engine::Task LevelCompleteDelay();

    bool levelCompleted_ = false;
};
