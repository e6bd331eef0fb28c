#pragma once

#include <string>
#include <string_view>

// Every text the game shows in the message box, exactly as players (and the trace) see it, odd spacing
// included. Callers of UIManager::DisplayMessageBox take their text from here.
class MessageTexts {
public:
    MessageTexts() = delete;

    // Back on the main menu (type Quit; Yes, No).
    static constexpr std::string_view Quit = "Do you want to Quit ?";
    // Level complete with a mode unlock (Yes, No).
    static constexpr std::string_view NewModeUnlocked = "New mode Unlocked , Do You want To Play";
    // Locked level button; the economy's unlock-level-with-ad (Yes, No).
    static constexpr std::string_view UnlockLevelWithAd = "Do You want To Unlock Level By watching Ad ? ";
    // Locked mode button (Yes, No).
    static constexpr std::string_view UnlockModeWithAd = "Watch add to unlock this mode";
    // Hide-and-seek help after its free use (Yes, No).
    static constexpr std::string_view WitchIgnore = "Do you want to Witch Ignore you? ";
    // Item-visibility help after its free use (Yes, No).
    static constexpr std::string_view SeeHiddenItems = "Do you want to see the Hidden Items? ";
    // Health: revive (Yes, No).
    static constexpr std::string_view Revive = "Watch Ad To Revive";
    // Health: the hunger warning (Close).
    static constexpr std::string_view HungerWarning =
        "I Need to Eat Something , You can find Juices on your way , Let's find them";
    // Economy offers (Yes, No).
    static constexpr std::string_view EarnCoin = "Do You want To Watch Ad to Earn coin ?";
    static constexpr std::string_view EarnGems = "Do You want To Watch Ad to Earn 10 Gems ?";
    static constexpr std::string_view EarnLife = "Do You want To Earn an extra life by watching Ad ? ";
    // Economy chapter unlock (Yes, No), and its refusal (Close).
    static constexpr std::string_view UnlockChapter = "Do you want to Unlock Chapter 2 on 50 Gems";
    static constexpr std::string_view NotEnoughGemsForChapter = "You dont have enough gems";
    // Store (Yes, No), and the refusals (Close).
    static constexpr std::string_view BuyWithAd = "Do you want to buy this item Watching Ad";
    static constexpr std::string_view BuyWithGems = "Do you want to buy this item using Gems";
    static constexpr std::string_view NotEnoughGems = "You dont have enough Gems";
    static constexpr std::string_view BuyWithCoin = "Do you want to buy this item using Coin";
    static constexpr std::string_view NotEnoughCoins = "You dont have enough Coins";

    // Coins earned by the economy or the reward wheel (Close): "You have earned <amount> Coins".
    static std::string earnedCoins(int amount);
    // A daily reward (type Reward; Close): "You earned reward of : <amount>".
    static std::string earnedReward(int amount);
};
