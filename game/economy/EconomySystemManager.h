#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "game/economy/ItemCost.h"
#include "game/economy/PlayerBoughtItems.h"
#include "game/economy/StoreItemsScriptableObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The wallet: coin and gem balances, the bought-items record and the ad offers that pay into them.
// Balances are never held in memory: every read and write goes straight to the preference store
// ("CoinPlayerPref", "GemPlayerPref", ints). Assigning a balance adds the value assigned, writes at once
// and counts the balance's label from the old value to the new one.
//
// Label counts: a rising count multiplies the shown value by 4 each 0.0001 s (one step a frame), starting
// from max(old, 1); a falling one steps down by ceil((old - new) / 50) each 0.02 s; both end showing the
// new value. A new count on a label replaces the one running there, starting from the value it shows.
// Trace (kind "ui"): "count <label path> <from> <to>" when a count starts, "count <label path> done <v>"
// when the label shows its final value.
//
// Persistent: lives from the first scene to the end of the run; the first one created becomes `instance`
// and later copies destroy their own objects. Every operation is safe from inside any hook, button click,
// message-box answer or ad callback; main thread only.
class EconomySystemManager : public engine::Component {
public:
    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<EconomySystemManager> instance;
    // The extra life of EarnLife's rewarded ad; whoever grants lives fills it in (program wiring, not
    // reset). Unset: the ad grants nothing.
    static std::function<void()> lifeEarned;

    engine::DataAsset<StoreItemsScriptableObject> Economy; // the economy asset; shared, see its header
    engine::Ref<engine::Text> MoneyText;                   // the coin balance's label
    engine::Ref<engine::Text> GemText;                     // the gem balance's label
    engine::ResourcePath CoinPrefab;                       // kept for the content; nothing reads it
    PlayerBoughtItems playerBoughtItems;                   // the live bought-items record
    std::int32_t CoinMultiplayer = 0;                      // kept for the content; nothing reads it

    // The stored coin balance, or the asset's CoinDefaultValue when none is stored (or the stored value is
    // not an int: that value is kept).
    int Coin_Change() const;
    // Adds `value` (negative spends; no lower bound: callers check first), writes, counts MoneyText.
    // Adding 0 to a stored value of another type writes nothing.
    void Coin_Change(int value);
    int Gem_Change() const;
    void Gem_Change(int value);

    // Adds the record's Coin to the coins, then its Gem to the gems.
    void Earn(const ItemCost& item);
    // Spends both amounts only when both balances cover them; returns whether it did.
    bool Loss(const ItemCost& item);
    // Spends UnlockLevel's coins when the balance covers them; returns whether it did.
    bool LevelUnlockReturn();
    // Earns LevelComplete[LevelID] (index = level number - 1). An index without an entry: one error
    // line, nothing earned.
    void LevelCompleteReward(int LevelID);
    // DoubleReward.Coin = amount, earns DoubleReward, then "You have earned <amount> Coins" (Close only).
    void EarnCoin(int amount);
    void SpinReward(int amount);
    // A rewarded ad that, when it pays, earns the reward of the level just played once more, then runs
    // `OnComplete` (may be empty). `amount` is ignored.
    void Earn2XCoin(int amount, std::function<void()> OnComplete);

    // Ad offers: a Yes/No message; Yes sets the rewarded ad's grant and shows the ad.
    void WatchAndEarn();      // grant: Earn(WatchAndWin)
    void WatchAndEarnGem();   // grant: Earn(WatchAndWinGem)
    void EarnLife();          // grant: LifeEarnd
    void UnlockLevelWithAd(); // grant: LevelUnlockReward
    // Runs lifeEarned when set.
    void LifeEarnd();
    // Unlocks the next level of the current mode, as the level list's own ad unlock does.
    void LevelUnlockReward();
    // The chapter behind `currentButton` for 50 gems: asks first; Yes spends, hides the button and stores
    // int 1 under "UnlocChapter/<button name>" (ChapterButtons hides recorded buttons when their menu
    // is enabled). A button already recorded is hidden and not charged.
    void UnlocChapter(engine::Entity* currentButton);

    // Reloads the saved-data cache and reads playerBoughtItems from its members of "InventoryData" (storing
    // a fresh record's members first when the text has none of them); then runs `OnComplete` (may be
    // empty). A text that is not JSON, not an object, or whose own members have another shape gives a fresh
    // live record, one error line, and the stored text untouched.
    void DecodeInventoryFromJson(std::function<void()> OnComplete);
    // Writes playerBoughtItems into its members of "InventoryData" (replaced in place, appended when
    // absent), keeping the text's other members (the inventory record shares it), and saves the cache.
    // A text whose own members could not be read is first copied to "InventoryData.corrupt", unless that
    // key already holds a copy.
    void EncodeInventoryToJson();
    // Replaces the live record with a fresh one.
    void Init();

    // The label count, as a sequence for startSequence (see the class comment for pacing).
    engine::Task updateCoinsOrGem(engine::Ref<engine::Text> textarea, int current, int finalCoins);

    // "EconomySystemManager": the fields above (playerBoughtItems aside) as content fields; the ad
    // offers, LifeEarnd, LevelUnlockReward, UnlocChapter (object), EarnCoin and SpinReward (int),
    // LevelCompleteReward (int) as operations content may bind.
    static void registerType();

protected:
    void onCreate() override;

private:
    struct Count {
        engine::Ref<engine::Text> label;
        std::uint64_t sequence = 0;
        std::int64_t shown = 0;
        bool running = false; // cleared when the count ends; a count cut short stays at what it showed
    };
    void change(std::string_view key, int defaultValue, engine::Ref<engine::Text>& label, int value);
    int balance(std::string_view key, int defaultValue) const;
    void startCount(engine::Ref<engine::Text>& label, int from, int to);
    Count* countOn(const engine::Text* label);
    const StoreItemsScriptableObject* asset() const { return Economy.get(); }

    std::vector<Count> counts_;
    // The last "InventoryData" text read whole, and what it read as.
    struct Decoded {
        std::string text;
        PlayerBoughtItems record;
    };
    std::optional<Decoded> decoded_;
};
