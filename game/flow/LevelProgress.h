#pragma once

#include "game/flow/Modes.h"

#include <optional>
#include <string_view>

// A mode's saved level progress, "Level/<mode>": a string holding a decimal int.
class LevelProgress {
public:
    LevelProgress() = delete;

    // What the level-to-play reader uses when the key is absent (a zero-based level index).
    static constexpr int PlayDefault = 0;
    // What the level-list reader uses (and writes) when the key is absent (the count of unlocked levels).
    static constexpr int UnlockedDefault = 1;

    // A decimal int, optionally signed, with surrounding blanks allowed; nothing for anything else
    // (empty, other characters, out of the int range). The range of levels is the caller's to check.
    static std::optional<int> parse(std::string_view text);

    // The stored progress of `mode`, or `defaultValue` when the key is absent. A stored text that is
    // not a number gives `defaultValue` with one error line naming the key; the stored text is kept.
    static int read(Modes mode, int defaultValue);
    // Stores `level` as decimal text and requests a flush.
    static void write(Modes mode, int level);
};
