#pragma once

#include "engine/content/Scenes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/flow/Menus.h"
#include "game/flow/Modes.h"

#include <memory>

// Moves the player between the menu scene and the gameplay scenes. Every scene change of the game goes
// through one load sequence: the loading screen, a fixed wait of five seconds of scaled game time, an
// asynchronous load of the scene whose build index is the mode's value, then the menus of the new scene.
// While a load runs, every further load request is dropped.
//
// Persistent: lives from the first scene to the end of the run; the first manager created becomes
// `instance` and later copies destroy their own objects. Every operation is safe from inside any hook
// or callback of the game; main thread only.
class GameManager : public engine::Component {
public:
    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<GameManager> instance;

    std::shared_ptr<engine::SceneLoad> _operation; // the load in progress, or the last one
    bool isLoading = false;                        // from the start of a load until its scene is in place
    Modes CurrentMode = Modes::MainMenu;           // the mode the player chose; names the gameplay scene
    // The mode of the scene loaded (or being loaded) now: MainMenu in the menu scene.
    Modes TempMode = Modes::MainMenu;
    // False once a load into the menu scene completes; the HUD popup sets it.
    bool isPlaying = false;

    // Loads the gameplay scene of CurrentMode (the menu scene while no mode is chosen) unless a load runs.
    void LoadGamePlayScene();
    // The tap sound, then LoadGamePlayScene. The sound plays even when the request is dropped.
    void LoadNextLevel();
    void Restart();
    // The menu-selection sound, then, unless a load runs, loads the menu scene and opens `menus` there.
    void LoadMainMenu(Menus menus);

    // "GameManager": LoadGamePlayScene, LoadNextLevel, Restart, LoadMainMenu (int: a Menus value) and
    // SetCurrentMode (int: a Modes value) as operations content may bind.
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Task Load(Modes sceneMode, Menus MenuType);
    // Sets CurrentMode; the content's mode buttons bind it.
    void SetCurrentMode(int mode);
};
