/*
 * Hides the lock overlays of the modes in the saved unlock list, and extends that list after a
 * rewarded ad or when play unlocks a mode. The shared state is playerPref::modeSelection: unlock
 * appends to it and saves, while refresh loads it again before reading, so a grant has to save
 * before it refreshes. On the ad path the mode's id waits in UnlockSelectionID from the Yes answer
 * until the reward arrives.
 */
#include "game/ui/ModeSelection.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/playerPref.h"
#include "game/services/AdsManager.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>
#include <string>

namespace {
// Does not look for the value first: one already in the list is added again, and refresh then just
// hides the same overlay twice.
void unlock(int modeValue) {
    playerPref::modeSelection.push_back(std::to_string(modeValue));
    playerPref::saveData();
}
} // namespace

void ModeSelection::onEnable() {
    refresh();
}

void ModeSelection::refresh() {
    playerPref::loadData();
    // A copy, so the loop stays valid even if something set off by hiding an overlay changes the
    // shared list.
    const std::vector<std::string> modes = playerPref::modeSelection;
    for (std::size_t index = 0; index < modes.size(); ++index) {
        const std::string& s = modes[index];
        engine::Log::info("mode string is " + s);
        const std::optional<int> m = LevelProgress::parse(s);
        // The order of the tests matters: the value is read only once it is known to exist, and
        // cast to unsigned only once it is at least 1. With three overlays, "1" to "3" map to
        // elements 0 to 2 and "4" is skipped.
        if (!m || *m < 1 || std::size_t(*m) > UnlockModeButtons.size()) {
            engine::Log::error(
                fmt::format("ModeSelection: modeSelection element {} (\"{}\") names no mode with "
                            "an overlay in UnlockModeButtons; skipped",
                            index, s));
            continue;
        }
        if (engine::Entity* overlay = UnlockModeButtons[std::size_t(*m - 1)].get())
            overlay->setActive(false);
    }
}

void ModeSelection::SelectMode(int modes) {
    if (GameManager* game = GameManager::instance.get())
        game->CurrentMode = static_cast<Modes>(modes);
}

void ModeSelection::OnLockButtonClick(int modeId) {
    UIManager* ui = UIManager::instance.get();
    if (!ui)
        return;
    // The answer and the reward come later, so the callbacks hold a Ref and resolve it when they
    // run; if it yields no menu, they do nothing.
    engine::Ref<ModeSelection> self(*this);
    ui->DisplayMessageBox(MessageBoxType::Message, std::string(MessageTexts::UnlockModeWithAd), true, true,
                          false,
                          [self, modeId] {
                              ModeSelection* menu = self.get();
                              AdsManager* ads = AdsManager::instance.get();
                              if (!menu || !ads)
                                  return;
                              // Set on Yes rather than on the lock click, so a declined offer
                              // leaves the earlier value alone, and before the ad is shown,
                              // because the grant reads it.
                              menu->UnlockSelectionID = modeId;
                              ads->RewardUser = [self] {
                                  if (ModeSelection* m = self.get())
                                      m->UnlockSeletedMode();
                              };
                              ads->ShowRewardedAd();
                          },
                          {}, {});
}

void ModeSelection::UnlockSeletedMode() {
    engine::Log::info(fmt::format("Unlock this mode {}", UnlockSelectionID));
    // Saves before refresh loads the list again; the overlay of the new mode is hidden from that
    // reloaded list.
    unlock(UnlockSelectionID);
    refresh();
}

// Only the saved list changes here; a menu already on screen keeps its overlays until it next
// refreshes.
void ModeSelection::ModeUnlocked(Modes mode) {
    const int value = static_cast<int>(mode);
    engine::Log::info(fmt::format("mode to unlock is {}", value));
    unlock(value);
}

void ModeSelection::registerType() {
    engine::Registry::add<ModeSelection>("ModeSelection")
        .field("UnlockModeButtons", &ModeSelection::UnlockModeButtons)
        .field("UnlockSelectionID", &ModeSelection::UnlockSelectionID)
        .operation("SelectMode", &ModeSelection::SelectMode)
        .operation("OnLockButtonClick", &ModeSelection::OnLockButtonClick)
        .operation("UnlockSeletedMode", &ModeSelection::UnlockSeletedMode);
}
