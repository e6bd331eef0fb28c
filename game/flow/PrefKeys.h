#pragma once

#include "game/flow/Modes.h"

#include <string>
#include <string_view>

// Every key of the preference store that the game's own code reads or writes. Components use these
// names, never a spelled-out key. The keys of the saved-data cache (playerPref) come first.
class PrefKeys {
public:
    PrefKeys() = delete;

    // Cached by playerPref.
    static constexpr std::string_view modeSelection = "modeSelection";         // string: unlocked modes
    static constexpr std::string_view firstTimeLoaded = "firstTimeLoaded";     // int
    static constexpr std::string_view Music = "Music";                         // int: 1 on, 0 off
    static constexpr std::string_view Sound = "Sound";                         // int: 1 on, 0 off
    static constexpr std::string_view NewQuality = "NewQuality";               // int
    static constexpr std::string_view Coins = "Coins";                         // int
    static constexpr std::string_view Cash = "Cash";                           // int
    static constexpr std::string_view PlayerSensitivity = "PlayerSensitivity"; // float; never written
    static constexpr std::string_view InventoryData = "InventoryData";         // string (JSON)
    static constexpr std::string_view ShopData = "ShopData";                   // string
    static constexpr std::string_view BagData = "BagData";                     // string (JSON)

    // Read and written directly by their owners.
    static constexpr std::string_view LevelPrefix = "Level/";                  // see level()
    static constexpr std::string_view PlayerSelection = "PlayerSelection";     // string (JSON)
    static constexpr std::string_view CoinPlayerPref = "CoinPlayerPref";       // int
    static constexpr std::string_view GemPlayerPref = "GemPlayerPref";         // int
    static constexpr std::string_view DailyRewardPrefix = "DailyReward";       // see dailyReward()
    static constexpr std::string_view RewardTimePrefix = "RewardTime";         // see rewardTime()
    static constexpr std::string_view HideAndSeek = "HideAndSeek";             // int (1)
    static constexpr std::string_view VisibleItems = "VisibleItems";           // int (1)
    static constexpr std::string_view UserAgreement = "UserAgreement";         // int (1)
    static constexpr std::string_view CharacterSelected = "CharacterSelected"; // int: 0 male, 1 female
    static constexpr std::string_view miniLevelModeUnlocked = "miniLevelModeUnlocked"; // int (1)
    static constexpr std::string_view Tutorial = "Tutorial";                // int: tutorial step reached
    static constexpr std::string_view UnlocChapterPrefix = "UnlocChapter/"; // see unlocChapter()

    // "Level/<member name>": string holding the mode's level progress as a decimal int, "Level/Story".
    static std::string level(Modes mode);
    // "DailyReward<name>": int (1) once the reward object `rewardName` was taken.
    static std::string dailyReward(std::string_view rewardName);
    // "RewardTime<name>": string holding the decimal hour of day the reward was taken.
    static std::string rewardTime(std::string_view rewardName);
    // "UnlocChapter/<name>": int (1) once the chapter behind the button `buttonName` was bought.
    static std::string unlocChapter(std::string_view buttonName);
};
