/*
 * Moves the game between the menu and the play scenes behind a loading screen. The public
 * operations play a sound or pick a mode and end in the Load coroutine, which waits, loads the
 * scene, then sets up the menus for the destination. isLoading makes requests during a load do
 * nothing, and TempMode follows the scene being entered while CurrentMode holds the mode to play
 * next.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/flow/MenuScreens.h"
#include "game/flow/Popups.h"
#include "game/flow/Singleton.h"

#include <fmt/format.h>

engine::Ref<GameManager> GameManager::instance;

namespace {
const bool registered = Singleton::clearOnReset(GameManager::instance);

// The loading screen stays up this long whatever the scene's size; its bar fills over the same time.
constexpr int LoadingWaitSeconds = 5;
} // namespace

void GameManager::onCreate() {
    (void)registered;
    Singleton::persistent(instance, *this);
}

void GameManager::onStart() {
    TempMode = Modes::MainMenu;
}

void GameManager::LoadGamePlayScene() {
    if (isLoading)
        return;
    startSequence(Load(CurrentMode, Menus::MainMenu));
}

void GameManager::LoadNextLevel() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->TapSound();
    LoadGamePlayScene();
}

void GameManager::Restart() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->TapSound();
    // Loads the same way as LoadNextLevel: which level is played is not decided here.
    LoadGamePlayScene();
}

void GameManager::LoadMainMenu(Menus menus) {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->MenuSelectionSOund();
    if (isLoading)
        return;
    startSequence(Load(Modes::MainMenu, menus));
}

void GameManager::SetCurrentMode(int mode) {
    // The number must be a Modes value, and Load also uses it as the scene's build index.
    CurrentMode = static_cast<Modes>(mode);
}

engine::Task GameManager::Load(Modes sceneMode, Menus MenuType) {
    isLoading = true;
    // Kept because TempMode changes before the outcome is known and must be put back if the load
    // fails.
    const Modes previousMode = TempMode;
    MenuScreens::showLoadingScreen(true);
    TempMode = sceneMode;

    // The scene load starts only after these waits, so a load taking 2 s keeps the screen up for
    // about 7 s.
    for (int second = 0; second < LoadingWaitSeconds; ++second)
        co_await engine::wait(1.0);

    const int buildIndex = static_cast<int>(sceneMode);
    _operation = engine::Scenes::loadAsync(buildIndex);
    while (!_operation->isDone())
        co_await engine::nextFrame();

    MenuScreens::showLoadingScreen(false);
    // Cleared before the outcome is tested, so a failed load can be tried again.
    isLoading = false;

    // A scene that could not be loaded leaves the player where they were, menus and all.
    if (engine::Scenes::activeIndex() != buildIndex) {
        TempMode = previousMode;
        engine::Log::error(
            fmt::format("GameManager: scene {} ({}) did not load; staying in the current scene", buildIndex,
                        modeName(sceneMode)));
        co_return;
    }
    if (sceneMode != Modes::MainMenu) {
        MenuScreens::showTopBar(false);
        MenuScreens::showMenu(Menus::None);
        co_return;
    }
    MenuScreens::showTopBar(true);
    MenuScreens::showMenu(MenuType);
    MenuScreens::showPopup(Popups::None);
    isPlaying = false;
}

void GameManager::registerType() {
    engine::Registry::add<GameManager>("GameManager")
        .operation("LoadGamePlayScene", &GameManager::LoadGamePlayScene)
        .operation("LoadNextLevel", &GameManager::LoadNextLevel)
        .operation("Restart", &GameManager::Restart)
        .operation("LoadMainMenu", engine::ArgumentKind::Int,
                   [](GameManager& m, const engine::Argument& a) {
                       // Content supplies an int while LoadMainMenu takes the Menus enum, hence
                       // the cast.
                       m.LoadMainMenu(static_cast<Menus>(std::get<int>(a)));
                   })
        .operation("SetCurrentMode", &GameManager::SetCurrentMode);
}
