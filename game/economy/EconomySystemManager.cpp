/*
 * Moves coin and gem amounts between the preference store and their labels, and keeps the
 * bought-items record in step with its saved text. Earning and spending end in change, which
 * writes the new balance before startCount animates the label, so a count cut short loses no
 * money. Ad offers carry a grant through a message box and a rewarded ad, and the grant looks up
 * the manager again when it pays. Changes to the live record need EncodeInventoryToJson before the
 * next DecodeInventoryFromJson, which replaces that record with the saved one.
 */
#include "game/economy/EconomySystemManager.h"

#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Constant.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/Singleton.h"
#include "game/flow/playerPref.h"
#include "game/services/AdsManager.h"
#include "game/ui/LevelSelection.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>
#include <optional>

engine::Ref<EconomySystemManager> EconomySystemManager::instance;
std::function<void()> EconomySystemManager::lifeEarned;

namespace {
const bool economySystemManagerRegistered = Singleton::clearOnReset(EconomySystemManager::instance);

// Growth by a factor of 4 keeps even large counts short: from 1, ten steps pass 1,000,000 (4^10 is
// 1,048,576).
constexpr double RiseStep = 0.0001; // [Units: s]
constexpr double FallStep = 0.02;   // [Units: s]
constexpr std::int64_t RiseFactor = 4;
// A fall takes at most 50 steps, so about one second at 0.02 s each.
constexpr std::int64_t FallSteps = 50;
constexpr int ChapterGems = 50;

// Where a writer keeps the first saved text it could not read before replacing its members.
constexpr std::string_view CorruptInventoryKey = "InventoryData.corrupt";

// The stored int, or nothing when the key is absent or holds another type (the store then answers the
// default: two defaults tell a stored value from one). One read in the usual case: the balance is read on
// every assignment.
std::optional<int> storedInt(std::string_view key) {
    constexpr int unlikely = std::numeric_limits<int>::min();
    const int value = engine::Prefs::getInt(key, unlikely);
    // An absent key answers the smallest int and then 0, which gives nothing. A stored smallest
    // int answers itself both times and is returned as a real value.
    if (value != unlikely || engine::Prefs::getInt(key, 0) == unlikely)
        return value;
    return std::nullopt;
}

// Without a UIManager no question appears, so onYes does not run and nothing is granted or spent.
void message(std::string text, bool yes, bool no, bool close, std::function<void()> onYes) {
    if (UIManager* ui = UIManager::instance.get())
        ui->DisplayMessageBox(MessageBoxType::Message, std::move(text), yes, no, close, std::move(onYes), {},
                              {});
}

void rewardedAd(std::function<void()> grant) {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads)
        return;
    // The grant is set before the ad is shown, so it is in place whenever the ad pays. It replaces
    // the grant of an earlier ad.
    ads->RewardUser = std::move(grant);
    ads->ShowRewardedAd();
}

void popupSound() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PopupSound();
}

// The grant runs later, from the ad network: it reaches whichever manager is the instance then.
template <class F>
std::function<void()> onManager(F f) {
    return [f] {
        if (EconomySystemManager* m = EconomySystemManager::instance.get())
            f(*m);
    };
}

using Grant = std::function<void(EconomySystemManager&)>;

// A Yes/No question whose Yes shows a rewarded ad that pays `grant`.
void adOffer(std::string_view text, Grant grant) {
    message(std::string(text), true, true, false,
            [grant = std::move(grant)] { rewardedAd(onManager(grant)); });
}

// Takes a pointer to the member rather than a copy of the amounts, so the asset is read when the
// ad pays. Without an asset by then, nothing is earned.
Grant earnFromAsset(ItemCost EarnableItems::*record) {
    return [record](EconomySystemManager& m) {
        if (const StoreItemsScriptableObject* economy = m.Economy.get())
            m.Earn(economy->EconomyData.earnableItems.*record);
    };
}
} // namespace

void EconomySystemManager::onCreate() {
    (void)economySystemManagerRegistered;
    // A later copy stops here, before it can touch the balances or the saved inventory.
    if (!Singleton::persistent(instance, *this))
        return;
    if (Economy.empty())
        engine::Log::error("EconomySystemManager: no economy asset in Economy; balances default to 0");
    for (std::string_view key : {PrefKeys::CoinPlayerPref, PrefKeys::GemPlayerPref})
        if (engine::Prefs::hasKey(key) && !storedInt(key))
            engine::Log::error(fmt::format("EconomySystemManager: saved \"{}\" is not an int; showing the "
                                           "default, the saved value is kept",
                                           key));
    // Adding 0 stores the default balance on a first run and puts the current balance on the
    // label. Once stored, that number is used even if the asset's default changes later.
    Coin_Change(0);
    Gem_Change(0);
    DecodeInventoryFromJson({});
}

// Reading does not store the default; only change writes it.
int EconomySystemManager::balance(std::string_view key, int defaultValue) const {
    return storedInt(key).value_or(defaultValue);
}

int EconomySystemManager::Coin_Change() const {
    return balance(PrefKeys::CoinPlayerPref, asset() ? asset()->CoinDefaultValue : 0);
}

void EconomySystemManager::Coin_Change(int value) {
    change(PrefKeys::CoinPlayerPref, asset() ? asset()->CoinDefaultValue : 0, MoneyText, value);
}

int EconomySystemManager::Gem_Change() const {
    return balance(PrefKeys::GemPlayerPref, asset() ? asset()->GemDefaultValue : 0);
}

void EconomySystemManager::Gem_Change(int value) {
    change(PrefKeys::GemPlayerPref, asset() ? asset()->GemDefaultValue : 0, GemText, value);
}

// Both balances are changed here. If the saved value has another type, a non-zero change starts
// from the default and replaces it: with a default of 100, adding 50 stores 150.
void EconomySystemManager::change(std::string_view key, int defaultValue, engine::Ref<engine::Text>& label,
                                  int value) {
    const std::optional<int> stored = storedInt(key);
    const int old = stored.value_or(defaultValue);
    // Wraps like the stored int would rather than overflowing.
    const int now = int(std::uint32_t(old) + std::uint32_t(value));
    // Adding nothing to a value of another type would only replace it with the default.
    if (value != 0 || stored || !engine::Prefs::hasKey(key))
        engine::Prefs::setInt(key, now);
    // Runs even when the balance did not change, because that is how the label gets its first
    // text.
    startCount(label, old, now);
}

// The pointer refers into counts_, so it is good only until startCount next erases or adds an
// entry.
EconomySystemManager::Count* EconomySystemManager::countOn(const engine::Text* label) {
    for (Count& c : counts_)
        if (c.label.get() == label)
            return &c;
    return nullptr;
}

void EconomySystemManager::startCount(engine::Ref<engine::Text>& label, int from, int to) {
    engine::Text* text = label.get();
    if (!text)
        return;
    Count* count = countOn(text);
    if (!count) {
        // Entries of destroyed labels are dropped whenever a new label is added, which keeps the
        // list from growing across scenes.
        std::erase_if(counts_, [](const Count& c) { return !c.label.isAlive(); });
        counts_.push_back({label, 0, from, false});
        count = &counts_.back();
    } else if (count->running) {
        // The label shows the running count's value: the new count goes on from there.
        from = int(count->shown);
        // The old sequence must stop first, or two counts would write to the same label in turn.
        stopSequence(count->sequence);
    }
    // Both members are set before the sequence starts. If the sequence finishes within
    // startSequence it clears running itself, and setting the flag afterwards would mark a
    // finished count as running.
    count->shown = from;
    count->running = true;
    // The sequence only looks entries up, so `count` stays valid across its first steps.
    count->sequence = startSequence(updateCoinsOrGem(label, from, to));
}

// The label reference is taken by value so that it lives in the coroutine's frame; the lambdas
// below refer to it after each wait. Only the label is changed here, since the balance is already
// stored.
engine::Task EconomySystemManager::updateCoinsOrGem(engine::Ref<engine::Text> textarea, int current,
                                                    int finalCoins) {
    // Returns false once the label is destroyed, which ends the count. Otherwise it records the
    // value shown, the point from which a replacing count goes on.
    const auto show = [this, &textarea](std::int64_t value) {
        engine::Text* text = textarea.get();
        if (!text)
            return false;
        text->setText(std::to_string(value));
        if (Count* c = countOn(text))
            c->shown = value;
        return true;
    };
    const auto done = [&] {
        if (Count* c = countOn(textarea.get()))
            c->running = false;
        if (show(finalCoins))
            engine::Trace::record("ui",
                                  fmt::format("count {} done {}", textarea->entity().path(), finalCoins));
    };
    // With nothing to count, the label gets its text at once and only the "done" trace line is
    // written.
    if (current == finalCoins) {
        done();
        co_return;
    }
    if (engine::Text* text = textarea.get())
        engine::Trace::record("ui",
                              fmt::format("count {} {} {}", text->entity().path(), current, finalCoins));
    if (current < finalCoins) {
        // Starts at 1 or more because multiplying 0 would never move. From 0 to 100 the label
        // shows 4, 16 and 64; the next value, 256, reaches the target, so done shows 100. The
        // 64-bit type holds the step that goes past the largest int.
        std::int64_t shown = std::max(current, 1);
        while (true) {
            co_await engine::wait(RiseStep);
            shown *= RiseFactor;
            if (shown >= finalCoins)
                break;
            if (!show(shown))
                co_return;
        }
    } else {
        // Rounds up so that a small fall still moves by at least 1. From 120 to 0 the step is (120
        // + 49) / 50 = 3, which takes 40 steps; from 10 to 7 it is 1.
        const std::int64_t step = (std::int64_t(current) - finalCoins + FallSteps - 1) / FallSteps;
        std::int64_t shown = current;
        while (true) {
            co_await engine::wait(FallStep);
            shown -= step;
            if (shown <= finalCoins)
                break;
            if (!show(shown))
                co_return;
        }
    }
    done();
}

void EconomySystemManager::Earn(const ItemCost& item) {
    Coin_Change(item.Coin);
    Gem_Change(item.Gem);
}

bool EconomySystemManager::Loss(const ItemCost& item) {
    // Both balances are checked before either is touched, so a price is not half paid. With 100
    // coins and 10 gems, a price of 50 coins and 20 gems spends nothing.
    if (Coin_Change() < item.Coin || Gem_Change() < item.Gem)
        return false;
    Coin_Change(-item.Coin);
    Gem_Change(-item.Gem);
    return true;
}

// Without an asset the price is unknown, so the unlock is refused rather than given for free.
bool EconomySystemManager::LevelUnlockReturn() {
    if (!asset())
        return false;
    const int price = asset()->EconomyData.consumableItems.UnlockLevel.Coin;
    if (Coin_Change() < price)
        return false;
    Coin_Change(-price);
    return true;
}

void EconomySystemManager::LevelCompleteReward(int LevelID) {
    const auto* economy = asset();
    const std::size_t entries = economy ? economy->EconomyData.earnableItems.LevelComplete.size() : 0;
    // A missing asset counts as zero entries, so every index is refused and economy is not null
    // below. Index 0 is level 1.
    if (LevelID < 0 || std::size_t(LevelID) >= entries) {
        engine::Log::error(fmt::format("EconomySystemManager: Economy LevelComplete has no entry {} (of {}); "
                                       "nothing earned",
                                       LevelID, entries));
        return;
    }
    Earn(economy->EconomyData.earnableItems.LevelComplete[std::size_t(LevelID)]);
}

void EconomySystemManager::EarnCoin(int amount) {
    if (StoreItemsScriptableObject* economy = Economy.get()) {
        // This is a reference into the shared asset, so the amount stays there until the next
        // grant overwrites it. Gem is left as authored and is earned along with the coins.
        ItemCost& carrier = economy->EconomyData.earnableItems.DoubleReward;
        carrier.Coin = amount;
        Earn(carrier);
    }
    message(MessageTexts::earnedCoins(amount), false, false, true, {});
}

void EconomySystemManager::SpinReward(int amount) {
    EarnCoin(amount);
}

// Shows the ad without asking first. The level is read when the ad pays, not when it is requested,
// and OnComplete runs only after the reward.
void EconomySystemManager::Earn2XCoin(int, std::function<void()> OnComplete) {
    rewardedAd(onManager([OnComplete](EconomySystemManager& m) {
        m.LevelCompleteReward(Constant::CompletedLevel());
        if (OnComplete)
            OnComplete();
    }));
}

// Nothing is earned here: the player must answer Yes, and then the ad must pay.
void EconomySystemManager::WatchAndEarn() {
    popupSound();
    adOffer(MessageTexts::EarnCoin, earnFromAsset(&EarnableItems::WatchAndWin));
}

void EconomySystemManager::WatchAndEarnGem() {
    popupSound();
    adOffer(MessageTexts::EarnGems, earnFromAsset(&EarnableItems::WatchAndWinGem));
}

void EconomySystemManager::EarnLife() {
    adOffer(MessageTexts::EarnLife, [](EconomySystemManager& m) { m.LifeEarnd(); });
}

void EconomySystemManager::UnlockLevelWithAd() {
    adOffer(MessageTexts::UnlockLevelWithAd, [](EconomySystemManager& m) { m.LevelUnlockReward(); });
}

void EconomySystemManager::LifeEarnd() {
    if (lifeEarned)
        lifeEarned();
}

void EconomySystemManager::LevelUnlockReward() {
    LevelSelection::unlockNextLevel();
}

void EconomySystemManager::UnlocChapter(engine::Entity* currentButton) {
    if (!currentButton)
        return;
    const std::string key = PrefKeys::unlocChapter(currentButton->name());
    // A chapter already paid for only has its button hidden, with no question and no charge.
    if (engine::Prefs::getInt(key, 0) == 1) {
        currentButton->setActive(false);
        return;
    }
    // The coin price is 0, so the coin test refuses only a negative balance, as Loss would later.
    // With 49 gems the player is told there are not enough; with 50 the question appears.
    if (Coin_Change() < 0 || Gem_Change() < ChapterGems) {
        message(std::string(MessageTexts::NotEnoughGemsForChapter), false, false, true, {});
        return;
    }
    // The button may be destroyed before the player answers, so the answer holds a reference it
    // can test, and the key is built beforehand from the name.
    engine::Ref<engine::Entity> button(*currentButton);
    message(std::string(MessageTexts::UnlockChapter), true, true, false, [button, key] {
        EconomySystemManager* m = instance.get();
        ItemCost price;
        price.Coin = 0;
        price.Gem = ChapterGems;
        // Answered later: the balance may have changed since the question.
        if (!m || engine::Prefs::getInt(key, 0) == 1 || !m->Loss(price))
            return;
        if (engine::Entity* b = button.get())
            b->setActive(false);
        engine::Prefs::setInt(key, 1);
        playerPref::saveData();
        // Flushed after both the payment and the record are written, so the spent gems and the
        // unlocked chapter are stored together.
        engine::Prefs::flush();
    });
}

void EconomySystemManager::Init() {
    playerBoughtItems = PlayerBoughtItems::Init();
}

// Drops changes to the live record that were not encoded, even when the text is unchanged and the
// parse is skipped.
void EconomySystemManager::DecodeInventoryFromJson(std::function<void()> OnComplete) {
    playerPref::loadData();
    // The same text reads as the same record: the store rebuilds after every purchase and each time it is
    // shown, and the text is the longest the game parses.
    if (decoded_ && decoded_->text == playerPref::InventoryData) {
        playerBoughtItems = decoded_->record;
        if (OnComplete)
            OnComplete();
        return;
    }
    // Cleared before reading, so a failed read leaves no earlier text and record to match later.
    decoded_.reset();
    std::string why;
    const engine::SharedRead read = engine::readShared(playerPref::InventoryData, playerBoughtItems, &why);
    if (read == engine::SharedRead::Read)
        decoded_ = Decoded{playerPref::InventoryData, playerBoughtItems};
    else
        Init();
    // Only a text without these members is written to. An unreadable one is left alone here and is
    // copied aside by EncodeInventoryToJson before its members are replaced.
    if (read == engine::SharedRead::Absent) {
        playerPref::InventoryData = engine::writeShared(playerPref::InventoryData, playerBoughtItems);
        playerPref::saveData();
    } else if (read == engine::SharedRead::Fault) {
        engine::Log::error(fmt::format("EconomySystemManager: saved \"InventoryData\" is not a bought-items "
                                       "record ({}); starting from an empty one, the saved text is kept",
                                       why));
    }
    // Runs after a failed read too, so the caller goes on with a fresh record.
    if (OnComplete)
        OnComplete();
}

void EconomySystemManager::EncodeInventoryToJson() {
    playerPref::loadData();
    // Read only to learn whether the saved members are readable; its contents are not used.
    PlayerBoughtItems stored;
    if (engine::readShared(playerPref::InventoryData, stored) == engine::SharedRead::Fault &&
        !engine::Prefs::hasKey(CorruptInventoryKey))
        engine::Prefs::setString(CorruptInventoryKey, playerPref::InventoryData);
    // The cached decode needs no update here, because it is compared by text and a changed text is
    // parsed again.
    playerPref::InventoryData = engine::writeShared(playerPref::InventoryData, playerBoughtItems);
    playerPref::saveData();
}

void EconomySystemManager::registerType() {
    using engine::Argument;
    using engine::ArgumentKind;
    // Earn2XCoin is bound through a lambda because content can supply the int but not the
    // callback, which is passed empty.
    engine::Registry::add<EconomySystemManager>("EconomySystemManager")
        .field("Economy", &EconomySystemManager::Economy)
        .field("MoneyText", &EconomySystemManager::MoneyText)
        .field("GemText", &EconomySystemManager::GemText)
        .field("CoinPrefab", &EconomySystemManager::CoinPrefab)
        .field("CoinMultiplayer", &EconomySystemManager::CoinMultiplayer)
        .operation("WatchAndEarn", &EconomySystemManager::WatchAndEarn)
        .operation("WatchAndEarnGem", &EconomySystemManager::WatchAndEarnGem)
        .operation("EarnLife", &EconomySystemManager::EarnLife)
        .operation("UnlockLevelWithAd", &EconomySystemManager::UnlockLevelWithAd)
        .operation("LifeEarnd", &EconomySystemManager::LifeEarnd)
        .operation("LevelUnlockReward", &EconomySystemManager::LevelUnlockReward)
        .operation("UnlocChapter", &EconomySystemManager::UnlocChapter)
        .operation("EarnCoin", &EconomySystemManager::EarnCoin)
        .operation("SpinReward", &EconomySystemManager::SpinReward)
        .operation("LevelCompleteReward", &EconomySystemManager::LevelCompleteReward)
        .operation("Earn2XCoin", ArgumentKind::Int,
                   [](EconomySystemManager& m, const Argument& a) { m.Earn2XCoin(std::get<int>(a), {}); });
}
