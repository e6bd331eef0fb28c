/*
 * Turns the end of a level into saved progress and the popup that follows. A completion runs in a
 * fixed order: the shared level index is advanced, then saved under the mode GameManager holds,
 * then used by NewModeUnlockCheck to look up an unlock, so that check sees the next level and not
 * the one just finished. From there either the delay sequence opens the popup, or a message box
 * decides between the menu scene and that same sequence.
 */
#include "game/flow/GamePlayManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/economy/EconomySystemManager.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/Menus.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Modes.h"
#include "game/flow/Popups.h"
#include "game/flow/Singleton.h"
#include "game/flow/playerPref.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/ModeSelection.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>
#include <string>

engine::Ref<GamePlayManager> GamePlayManager::instance;

namespace {
// Stands after `instance` because variables of one source file are initialised in order, so the
// reference handed over here is to a constructed object.
const bool gamePlayManagerRegistered = Singleton::clearOnReset(GamePlayManager::instance);

constexpr double LevelCompleteDelaySeconds = 2.0;

Modes currentMode() {
    const GameManager* game = GameManager::instance.get();
    return game ? game->CurrentMode : Modes::MainMenu;
}

// The mode that finishing the level before `level` unlocks: MainMenu for none, and for a table without
// the entry (one error line).
Modes unlockAt(int level) {
    const EconomySystemManager* economy = EconomySystemManager::instance.get();
    const StoreItemsScriptableObject* asset = economy ? economy->Economy.get() : nullptr;
    if (!asset) {
        engine::Log::error(fmt::format(
            "GamePlayManager: no economy asset to read ModeUnlockLevels[{}] from; no mode unlocks", level));
        return Modes::MainMenu;
    }
    const std::vector<ModeUnlockOnLevel>& table = asset->ModeUnlockLevels;
    // The sign test has to come before the cast to size_t, which would turn -1 into a huge index.
    // A table of 5 entries accepts 0 to 4.
    if (level < 0 || level >= static_cast<int>(table.size())) {
        engine::Log::error(
            fmt::format("GamePlayManager: ModeUnlockLevels has no entry {} ({} entries); no mode unlocks",
                        level, table.size()));
        return Modes::MainMenu;
    }
    return table[static_cast<std::size_t>(level)].mode;
}
} // namespace

void GamePlayManager::onCreate() {
    (void)gamePlayManagerRegistered;
    Singleton::sceneOnly(instance, *this);
}

void GamePlayManager::onEnable() {
    EventsManager::OnLevelCompleted.subscribe<&GamePlayManager::OnLevelComplete>(*this);
    EventsManager::OnLevelFailed.subscribe<&GamePlayManager::OnLevelFail>(*this);
}

void GamePlayManager::onDisable() {
    EventsManager::OnLevelCompleted.unsubscribe<&GamePlayManager::OnLevelComplete>(*this);
    EventsManager::OnLevelFailed.unsubscribe<&GamePlayManager::OnLevelFail>(*this);
}

void GamePlayManager::onStart() {
    playerPref::loadData();
}

void GamePlayManager::OnLevelComplete() {
    // A second completion would advance a second level and pay a second reward.
    if (levelCompleted_) {
        engine::Log::info("GamePlayManager: the level is already complete; this completion is ignored");
        return;
    }
    // Set before the other steps, so a completion arriving from inside the sound, save or unlock
    // step is already turned away. No method here clears it.
    levelCompleted_ = true;
    if (AudioManager* audio = AudioManager::instance.get())
        audio->LevelCompleteSound();
    // With a TotalMission of 10, finishing index 8 stores 9, and finishing index 9 gives 10, which
    // wraps to 0; that 0 is then both the saved value and the unlock entry looked up.
    ++Constant::CurrentSelectedLevel;
    if (Constant::CurrentSelectedLevel >= Constant::TotalMission)
        Constant::CurrentSelectedLevel = 0;
    LevelProgress::write(currentMode(), Constant::CurrentSelectedLevel);
    NewModeUnlockCheck();
}

void GamePlayManager::OnLevelFail() {
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadPopup(Popups::LevelFail);
}

void GamePlayManager::NewModeUnlockCheck() {
    const Modes mode = unlockAt(Constant::CurrentSelectedLevel);
    if (mode == Modes::MainMenu) {
        startSequence(LevelCompleteDelay());
        return;
    }
    // The unlock is recorded before the question is put, so it stands whatever the player answers.
    ModeSelection::ModeUnlocked(mode);
    UIManager* ui = UIManager::instance.get();
    // Without a UI the question cannot be asked, so the level ends as if no mode had been
    // unlocked.
    if (!ui) {
        startSequence(LevelCompleteDelay());
        return;
    }
    // The answer may come after this manager is gone, so the callback holds a Ref and not `this`;
    // get() then gives null and no sequence starts.
    const engine::Ref<GamePlayManager> self(*this);
    ui->DisplayMessageBox(
        MessageBoxType::Message, std::string(MessageTexts::NewModeUnlocked), true, true, false,
        [] {
            if (GameManager* game = GameManager::instance.get())
                game->LoadMainMenu(Menus::ModeSelection);
        },
        [self] {
            if (GamePlayManager* manager = self.get())
                manager->startSequence(manager->LevelCompleteDelay());
        },
        {});
}

engine::Task GamePlayManager::LevelCompleteDelay() {
    co_await engine::wait(LevelCompleteDelaySeconds);
    // Looked up after the wait, as a pointer taken before it could be stale by now.
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadPopup(Popups::LevelComplete);
}

void GamePlayManager::registerType() {
    engine::Registry::add<GamePlayManager>("GamePlayManager")
        .operation("OnLevelComplete", &GamePlayManager::OnLevelComplete)
        .operation("OnLevelFail", &GamePlayManager::OnLevelFail)
        .operation("NewModeUnlockCheck", &GamePlayManager::NewModeUnlockCheck);
}
