/*
 * Draws the level buttons of the current mode from its saved progress, and raises that progress by
 * one when a rewarded ad pays out. The saved value is the source for every redraw; the
 * unlockedLevels field is only the copy last read. A click on a locked button travels through the
 * message box and the ad manager's RewardUser callback to unlockNextLevel, which must write the
 * new value before it redraws the lists.
 */
#include "game/ui/LevelSelection.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Popups.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/playerPref.h"
#include "game/services/AdsManager.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/RequirementCheck.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
Modes currentMode() {
    const GameManager* game = GameManager::instance.get();
    return game ? game->CurrentMode : Modes::MainMenu;
}

void showChild(engine::Entity& button, std::string_view name, bool shown) {
    if (engine::Transform* child = button.transform().find(name))
        child->entity().setActive(shown);
}
} // namespace

void LevelSelection::onEnable() {
    const Modes mode = currentMode();
    // Written only when the key is absent, so showing the list again does not reset progress
    // already made.
    if (!engine::Prefs::hasKey(PrefKeys::level(mode)))
        LevelProgress::write(mode, LevelProgress::UnlockedDefault);
    playerPref::loadData();
    HighlightLastLevel();
}

void LevelSelection::HighlightLastLevel() {
    // First pass: every button goes back to locked, without an ad mark. The second pass only lifts
    // locks, so without this one a switch to a mode with less progress would leave the earlier
    // mode's buttons open.
    for (const auto& ref : AllLevels) {
        engine::Entity* button = ref.get();
        if (!button)
            continue;
        showChild(*button, "Lock", true);
        showChild(*button, "Ad", false);
        if (auto* b = button->getComponent<engine::Button>())
            b->setInteractable(false);
    }
    const Modes mode = currentMode();
    unlockedLevels = LevelProgress::read(mode, LevelProgress::UnlockedDefault);
    engine::Log::info(fmt::format("Current mode is {}  UnlockedLevels {}", modeName(mode), unlockedLevels));
    const int count = int(AllLevels.size());
    for (int i = 0; i < count; ++i) {
        engine::Entity* button = AllLevels[std::size_t(i)].get();
        if (!button)
            continue;
        // With five buttons and progress 2, buttons 0 and 1 open, button 2 shows "Ad" but stays
        // locked and not interactable, and 3 and 4 keep their locks. With progress 5 all are open
        // and none is marked.
        if (i < unlockedLevels) {
            if (auto* b = button->getComponent<engine::Button>())
                b->setInteractable(true);
            showChild(*button, "Lock", false);
        }
        if (i == unlockedLevels && unlockedLevels < count)
            showChild(*button, "Ad", true);
    }
}

void LevelSelection::OnLevelButtonClick(int levelNumber) {
    // Stored zero-based, so the button for level 1 gives 0. Set before either path below, so that
    // whatever they start already sees the new level.
    Constant::CurrentSelectedLevel = levelNumber - 1;
    if (currentMode() == Modes::Story) {
        // Loaded before the check runs, because the check works on the open popup.
        if (UIManager* ui = UIManager::instance.get())
            ui->LoadPopup(Popups::LevelRequirment);
        // The popup only shows the result: the check is what starts the level.
        RequirementCheck::run(Constant::CurrentSelectedLevel);
        return;
    }
    if (GameManager* game = GameManager::instance.get())
        game->LoadGamePlayScene();
}

void LevelSelection::OnLockButtonClick() {
    UIManager* ui = UIManager::instance.get();
    if (!ui)
        return;
    ui->DisplayMessageBox(MessageBoxType::Message, std::string(MessageTexts::UnlockLevelWithAd), true, true,
                          false,
                          [] {
                              AdsManager* ads = AdsManager::instance.get();
                              if (!ads)
                                  return;
                              // The grant is put in place before the ad is shown, so it is there
                              // however soon the ad ends. It captures nothing and calls a static
                              // method, so it does not depend on this list still existing.
                              ads->RewardUser = [] { unlockNextLevel(); };
                              ads->ShowRewardedAd();
                          },
                          {}, {});
}

void LevelSelection::LevelUnlockReward() {
    unlockNextLevel();
}

void LevelSelection::unlockNextLevel() {
    const Modes mode = currentMode();
    // The cap keeps the value at TotalMission once it is reached: were that 10, 9 would become 10
    // and 10 would stay 10.
    const int value =
        std::min(LevelProgress::read(mode, LevelProgress::UnlockedDefault) + 1, Constant::TotalMission);
    engine::Log::info(fmt::format("{} - {}", PrefKeys::level(mode), value));
    LevelProgress::write(mode, value);
    // The write above has to come first, since each list reads the progress again here. Inactive
    // lists are left out; they redraw in onEnable.
    for (LevelSelection* list : engine::World::get().findObjectsOfType<LevelSelection>())
        if (list->isActiveAndEnabled())
            list->HighlightLastLevel();
}

void LevelSelection::registerType() {
    engine::Registry::add<LevelSelection>("LevelSelection")
        .field("AllLevels", &LevelSelection::AllLevels)
        .field("unlockedLevels", &LevelSelection::unlockedLevels)
        .operation("OnLevelButtonClick", &LevelSelection::OnLevelButtonClick)
        .operation("OnLockButtonClick", &LevelSelection::OnLockButtonClick)
        .operation("LevelUnlockReward", &LevelSelection::LevelUnlockReward)
        .operation("HighlightLastLevel", &LevelSelection::HighlightLastLevel);
}
