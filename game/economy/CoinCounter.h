#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <deque>

// Counts coins into the saved-data cache's Coins: the label shows Coins + i for i = 0 .. Number, one
// step each 0.001 s (one a frame), then Coins grows by Number and the cache is saved a frame later. An
// amount sent while a count runs waits and is counted after it, in order.
// Trace (kind "ui"): "count <label path> <from> <to>" when a count starts, "count <label path> done <v>"
// when it ends. A count cut short by the counter's object going inactive adds its whole amount at once;
// waiting amounts are counted when it is enabled again. `instance` is the last one created. Safe from
// inside any hook or callback.
class CoinCounter : public engine::Component {
public:
    // The last counter created; empty once it is destroyed.
    static engine::Ref<CoinCounter> instance;

    engine::Ref<engine::Text> CoinsText;
    std::int32_t i = 0;      // the step of the running count
    bool isUpdating = false; // a count is running

    // Counts `Number` coins into Coins (queued behind a running count).
    void UpdateCoins(int Number);
    // Amounts waiting behind the running count.
    std::size_t queued() const { return queue_.size(); }

    // "CoinCounter": CoinsText as a content field; UpdateCoins (int) as an operation content may bind.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Task count(int Number);
    void show(std::int64_t value);

    void next();

    std::deque<int> queue_;
    int running_ = 0; // the amount of the running count
};
