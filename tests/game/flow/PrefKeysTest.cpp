/*
 * Fixes the text of the saved-data keys and the way level progress is stored under them. Progress
 * is saved as decimal text: write() stores and flushes it, read() fetches it and falls back to the
 * caller's default when parse() rejects it. A changed key or format would no longer find values
 * saved earlier.
 */
#include "game/flow/PrefKeys.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/LevelProgress.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A mode's key is "Level/" plus the member's name, or plus the number when no member has that
// value. The reward keys join their parts without a slash.
TEST(PrefKeys, LevelProgressKeysUseTheModesMemberName) {
    EXPECT_EQ(PrefKeys::level(Modes::Story), "Level/Story");
    EXPECT_EQ(PrefKeys::level(Modes::Fighting), "Level/Fighting");
    EXPECT_EQ(PrefKeys::level(Modes::MainMenu), "Level/MainMenu");
    EXPECT_EQ(PrefKeys::level(Modes(7)), "Level/7") << "a value that names no member";
    EXPECT_EQ(PrefKeys::dailyReward("Day3"), "DailyRewardDay3");
    EXPECT_EQ(PrefKeys::rewardTime("Day3"), "RewardTimeDay3");
}

TEST(LevelProgress, ParsesDecimalIntsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // An empty optional means rejected. Spaces around the number and one sign are accepted;
    // trailing letters, a second sign, fractions and hex are not. 2147483647 is the largest int,
    // and 99999999999 is refused, not wrapped or cut.
    const Case cases[] = {
        {"0", 0},     {"7", 7},
        {" 12 ", 12}, {"+3", 3},
        {"-1", -1},   {"", {}},
        {"  ", {}},   {"abc", {}},
        {"3a", {}},   {"1.5", {}},
        {"+", {}},    {"-", {}},
        {"+-2", {}},  {"99999999999", {}},
        {"0x10", {}}, {"2147483647", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelProgress::parse(c.text), c.value) << '"' << c.text << '"';
}

TEST(LevelProgress, ReadGivesTheDefaultWhenAbsentOrGarbledAndKeepsTheStoredText) {
    // Both defaults go with the same key: the caller decides whether a missing value reads as 0 or
    // 1, and absence logs no error.
    EXPECT_EQ(LevelProgress::read(Modes::Story, LevelProgress::PlayDefault), 0);
    EXPECT_EQ(LevelProgress::read(Modes::Story, LevelProgress::UnlockedDefault), 1);
    engine::Prefs::setString("Level/Story", "4");
    EXPECT_EQ(LevelProgress::read(Modes::Story, LevelProgress::PlayDefault), 4);
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    engine::Prefs::setString("Level/Quiz", "four");
    EXPECT_EQ(LevelProgress::read(Modes::Quiz, LevelProgress::UnlockedDefault), 1);
    EXPECT_TRUE(engine::Log::contains(
        "Saved level progress \"Level/Quiz\" is \"four\", not a whole number; using 1"));
    EXPECT_EQ(engine::Prefs::getString("Level/Quiz"), "four") << "nothing saved is destroyed";
}

TEST(LevelProgress, WriteStoresDecimalTextUnderTheModesKeyAndFlushes) {
    LevelProgress::write(Modes::Fighting, 3);
    EXPECT_EQ(engine::Prefs::getString("Level/Fighting"), "3");
    // Exactly two rows, the set and the flush, so one write stores one key.
    ASSERT_EQ(engine::Trace::find("pref").size(), 2u);
    EXPECT_NE(engine::Trace::find("pref", "set Level/Fighting string 3").size(), 0u);
    EXPECT_EQ(engine::Trace::find("pref", "flush").size(), 1u);
}

} // namespace
