/*
 * Checks how the static player settings travel to and from the preference store: what a load
 * accepts, what it leaves alone, and what a save writes and in which order. Fields and store are
 * both global and there is no fixture, so a test relies on starting from the initial values and an
 * empty store. Most of them seed keys or fields, call loadData or saveData, then compare the
 * fields, the traced writes and the error count. A key that is missing or has the wrong type
 * leaves the field as it was, while an unusable sensitivity falls back to the default.
 */
#include "game/flow/playerPref.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Prefs;

// The "pref set" lines of the trace, without their time stamps.
std::vector<std::string> prefWrites() {
    // The marker " pref set " is ten characters long with its spaces, so the remainder reads like
    // "Coins int 75": key, type, value. Order of writing is kept, which lets callers check the
    // sequence too.
    std::vector<std::string> texts;
    for (const std::string& line : engine::Trace::find("pref", "set "))
        texts.push_back(line.substr(line.find(" pref set ") + 10));
    return texts;
}

TEST(playerPref, FirstStartWithAnEmptyStoreKeepsEveryInitialValue) {
    playerPref::loadData();
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1"}));
    EXPECT_EQ(playerPref::firstTimeLoaded, 1);
    EXPECT_EQ(playerPref::Music, 1);
    EXPECT_EQ(playerPref::Sound, 1);
    EXPECT_EQ(playerPref::NewQuality, 0);
    EXPECT_EQ(playerPref::Coins, 30);
    EXPECT_EQ(playerPref::Cash, 30);
    EXPECT_EQ(playerPref::PlayerSensitivity, 1.5f);
    EXPECT_EQ(playerPref::InventoryData, "");
    EXPECT_EQ(playerPref::ShopData, "");
    EXPECT_EQ(playerPref::BagData, "");
    EXPECT_TRUE(prefWrites().empty()) << "loading never writes";
}

TEST(playerPref, SaveWritesEveryFieldButSensitivityInItsOrderWithoutAFlush) {
    // Four fields are changed and the others keep their initial values, so the expected list
    // proves that unchanged fields are written as well, such as Cash with 30.
    playerPref::modeSelection = {"1", "4"};
    playerPref::Music = 0;
    playerPref::Coins = 75;
    playerPref::BagData = R"({"BagItems":[]})";
    playerPref::saveData();
    // Comparing whole vectors checks order, type and number of writes together. An additional
    // write, for example of the sensitivity, would fail here.
    EXPECT_EQ(prefWrites(), (std::vector<std::string>{
                                "modeSelection string 1,4",
                                "firstTimeLoaded int 1",
                                "Music int 0",
                                "Sound int 1",
                                "InventoryData string ",
                                "ShopData string ",
                                "BagData string {\"BagItems\":[]}",
                                "Coins int 75",
                                "Cash int 30",
                                "NewQuality int 0",
                            }));
    EXPECT_TRUE(engine::Trace::find("pref", "flush").empty());
    EXPECT_FALSE(Prefs::hasKey("PlayerSensitivity"));
    // The fallback of -1 is neither of the stored values, so a missing key cannot pass for a
    // setting that is off.
    EXPECT_EQ(Prefs::getInt("Music", -1), 0) << "stored as an int";
    EXPECT_EQ(Prefs::getInt("Sound", -1), 1);
}

TEST(playerPref, LoadReadsEachStoredKeyWithItsFieldsType) {
    // Each seeded value differs from the field's initial value, so a key that loadData skipped
    // would show up as a failed comparison.
    Prefs::setString("modeSelection", "1,2");
    Prefs::setInt("firstTimeLoaded", 0);
    Prefs::setInt("Music", 0);
    Prefs::setInt("Sound", 0);
    Prefs::setInt("NewQuality", 2);
    Prefs::setInt("Coins", 120);
    Prefs::setFloat("PlayerSensitivity", 0.75f);
    Prefs::setInt("Cash", 5);
    Prefs::setString("InventoryData", "inv");
    Prefs::setString("ShopData", "shop");
    Prefs::setString("BagData", "bag");
    // Seeding also leaves "set" lines in the trace. They must go before the load, or the check
    // that loading writes nothing would fail.
    engine::Trace::clear();
    playerPref::loadData();
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(playerPref::firstTimeLoaded, 0);
    EXPECT_EQ(playerPref::Music, 0);
    EXPECT_EQ(playerPref::Sound, 0);
    EXPECT_EQ(playerPref::NewQuality, 2);
    EXPECT_EQ(playerPref::Coins, 120);
    EXPECT_EQ(playerPref::PlayerSensitivity, 0.75f);
    EXPECT_EQ(playerPref::Cash, 5);
    EXPECT_EQ(playerPref::InventoryData, "inv");
    EXPECT_EQ(playerPref::ShopData, "shop");
    EXPECT_EQ(playerPref::BagData, "bag");
    EXPECT_TRUE(prefWrites().empty());
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST(playerPref, StoredModeSelectionWithDuplicatesLoadsAndSavesBackUnchanged) {
    Prefs::setString("modeSelection", "1,3,3");
    playerPref::loadData();
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1", "3", "3"}));
    // The seeding write has the same text as the expected save. Without this call, front() would
    // find the seed and the test would pass even if saveData wrote something else.
    engine::Trace::clear();
    playerPref::saveData();
    EXPECT_EQ(prefWrites().front(), "modeSelection string 1,3,3");
    EXPECT_EQ(Prefs::getString("modeSelection"), "1,3,3");
}

TEST(playerPref, ModeSelectionTextSplitsOnEveryCommaKeepingEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> modes;
    };
    // A text with n commas gives n + 1 pieces, so "1,,2" gives three and "," gives two empty ones.
    // Spaces are part of a piece, as " 2" shows. Since nothing is trimmed or dropped, joining
    // restores the exact text.
    const Case cases[] = {
        {"1", {"1"}},
        {"1,3,3", {"1", "3", "3"}},
        {"", {""}},
        {"1,,2", {"1", "", "2"}},
        {",", {"", ""}},
        {"1,2,", {"1", "2", ""}},
        {"x, 2", {"x", " 2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerPref::splitModes(c.text), c.modes) << c.text;
        EXPECT_EQ(playerPref::joinModes(c.modes), c.text) << "round trip of " << c.text;
    }
    // An empty list also joins to an empty text, but that text splits into one empty piece. This
    // is why the empty list is checked alone and not in the round trips above.
    EXPECT_EQ(playerPref::joinModes({}), "");
}

TEST(playerPref, MissingKeysLeaveTheirFieldsAsTheyAre) {
    playerPref::Coins = 99;
    playerPref::InventoryData = "in memory";
    // One stored key proves that the load really ran, while the two unstored fields keep values
    // that differ from their initial ones.
    Prefs::setInt("Music", 0);
    playerPref::loadData();
    EXPECT_EQ(playerPref::Music, 0);
    EXPECT_EQ(playerPref::Coins, 99);
    EXPECT_EQ(playerPref::InventoryData, "in memory");
}

TEST(playerPref, LoadAfterTheStoreWasClearedExternallyKeepsTheValuesInMemory) {
    Prefs::setInt("Coins", 500);
    Prefs::setString("modeSelection", "1,5");
    playerPref::loadData();
    // Replaces the store between the two loads. The second load then finds no keys, and 500 must
    // survive instead of turning back into the initial 30.
    Prefs::openInMemory(); // everything saved is gone
    playerPref::loadData();
    EXPECT_EQ(playerPref::Coins, 500);
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1", "5"}));
}

// A key stored under another type must not reset the field to the store's default.
TEST(playerPref, WrongTypedKeysKeepTheFieldAndSayWhich) {
    // None of these five values is the field's initial one, so a reset to an initial value would
    // be noticed as well as an overwrite from the store.
    playerPref::Music = 0;
    playerPref::Coins = 45;
    playerPref::PlayerSensitivity = 2.0f;
    playerPref::BagData = "bag";
    playerPref::modeSelection = {"1", "2"};
    Prefs::setString("Music", "on");
    // Numbers are not converted between types: 3.5 is not cut down to 3 for Coins, and the int 3
    // below is not widened for the sensitivity.
    Prefs::setFloat("Coins", 3.5f);
    Prefs::setInt("PlayerSensitivity", 3);
    Prefs::setInt("BagData", 1);
    Prefs::setInt("modeSelection", 12);
    Prefs::setInt("Sound", 0); // well typed, still read
    playerPref::loadData();
    EXPECT_EQ(playerPref::Music, 0);
    EXPECT_EQ(playerPref::Coins, 45);
    EXPECT_EQ(playerPref::PlayerSensitivity, 2.0f);
    EXPECT_EQ(playerPref::BagData, "bag");
    EXPECT_EQ(playerPref::modeSelection, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(playerPref::Sound, 0);
    // One error for each of the five wrongly typed keys. The well-typed Sound and the keys that
    // are not stored add none.
    EXPECT_EQ(engine::Log::errorCount(), 5u);
    EXPECT_TRUE(
        engine::Log::contains("Saved preference \"Music\" is not an int; keeping the value in memory"));
    EXPECT_TRUE(engine::Log::contains(
        "Saved preference \"PlayerSensitivity\" is not a float; keeping the value in memory"));
    EXPECT_TRUE(engine::Log::contains(
        "Saved preference \"modeSelection\" is not a string; keeping the value in memory"));
}

TEST(playerPref, StoredValueEqualToTheFieldIsNotMistakenForAWrongType) {
    // These values equal the ones in memory, so getting the in-memory value back from a read is no
    // proof of a wrong type. A load that took it as proof would log errors here.
    Prefs::setInt("Coins", 30);
    Prefs::setString("InventoryData", "");
    Prefs::setFloat("PlayerSensitivity", 1.5f);
    Prefs::setString("modeSelection", "1");
    playerPref::loadData();
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

} // namespace

namespace {

TEST(playerPref, ASensitivityThatIsNotAPositiveNumberLoadsAsTheDefaultWithOneErrorAndIsNotWrittenBack) {
    const float cases[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (const float stored : cases) {
        SCOPED_TRACE(stored);
        engine::Log::clear();
        // 3.0 is neither the default nor a stored case, so the expected 1.5 shows that a bad
        // number gives the default. A wrongly typed key would have kept the 3.0.
        playerPref::PlayerSensitivity = 3.0f;
        Prefs::setFloat("PlayerSensitivity", stored);
        engine::Trace::clear();
        playerPref::loadData();
        EXPECT_EQ(playerPref::PlayerSensitivity, 1.5f);
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        EXPECT_TRUE(prefWrites().empty());
        // A save leaves the sensitivity out, so the corrected 1.5 stays in memory and the store
        // still holds the bad number.
        playerPref::saveData();
        // NaN is not equal to itself, so the two sides are compared by whether they are NaN. The
        // plain equality check below is for the other three cases.
        EXPECT_EQ(std::isnan(stored), std::isnan(Prefs::getFloat("PlayerSensitivity")));
        if (!std::isnan(stored)) {
            EXPECT_EQ(Prefs::getFloat("PlayerSensitivity"), stored) << "the stored value is left as it is";
        }
    }
    engine::Log::clear();
    // A small positive number is accepted as it is, so the rule is about being positive and
    // finite, not about a minimum near the default.
    Prefs::setFloat("PlayerSensitivity", 0.25f);
    playerPref::loadData();
    EXPECT_EQ(playerPref::PlayerSensitivity, 0.25f);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

} // namespace
