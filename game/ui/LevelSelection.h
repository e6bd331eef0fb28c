#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "game/flow/Modes.h"

#include <vector>

// The level list of the current mode. The mode's saved progress "Level/<mode>" counts its unlocked level
// buttons here ("1" is written when absent): progress v unlocks the first v buttons and marks the next one
// with its "Ad" child (it can be unlocked by a rewarded ad). Every operation is safe from inside a button
// click, a message-box answer or an ad callback.
class LevelSelection : public engine::Component {
public:
    // The level buttons in order (index 0: level 1); each has children "Lock" and "Ad" and a Button.
    std::vector<engine::Ref<engine::Entity>> AllLevels;
    int unlockedLevels = 0; // unlocked buttons, as last read

    // Level buttons, bound with their one-based number: the level to play; in Story the requirement popup
    // and its check, in other modes the gameplay scene at once.
    void OnLevelButtonClick(int levelNumber);
    // "Do You want To Unlock Level By watching Ad ? " (Yes, No); Yes shows a rewarded ad that unlocks the
    // next level.
    void OnLockButtonClick();
    // The rewarded ad's grant: see unlockNextLevel.
    void LevelUnlockReward();
    // Redraws the buttons from the saved progress.
    void HighlightLastLevel();

    // The current mode's progress + 1, at most TotalMission; logs "Level/<mode> - <value>", writes and
    // flushes it, and redraws every level list on screen.
    static void unlockNextLevel();

    // "LevelSelection": AllLevels, unlockedLevels; the operations above as ones content may bind
    // (OnLevelButtonClick takes an int).
    static void registerType();

protected:
    void onEnable() override;
};
