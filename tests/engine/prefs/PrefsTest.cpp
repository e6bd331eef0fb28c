/*
 * Pins down how the preference store behaves when values are written, read back, flushed, reset
 * and closed, and where its data directory lies. The store and the trace are static state shared
 * by the whole process, so tests reach both without holding an object. A write goes through a
 * typed setter, comes back through the getter of the same type, and leaves one row in the trace,
 * which is compared word for word. The directory tests change environment variables instead,
 * through a fixture that puts them back afterwards.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace {

using namespace std::string_literals;

// Cuts each trace line down to its text. In "0.000 pref set Coins int 3" the marker " pref "
// starts at index 5 and is 6 long, so the text from index 11 on stays: "set Coins int 3". The
// first match is used, so the same word inside a key or value further on does no harm.
std::vector<std::string> prefTrace() {
    std::vector<std::string> texts;
    for (const auto& line : Trace::find("pref"))
        texts.push_back(line.substr(line.find(" pref ") + 6));
    return texts;
}

// Nothing is prepared here, so the test holds only if writes of other tests have not survived.
// Reading a missing key yields the caller's default, or zero or an empty string without one, and
// leaves neither a trace row nor an error.
TEST(PrefsTest, StartsAsAnEmptyStoreInMemory) {
    EXPECT_TRUE(Prefs::filePath().empty());
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    EXPECT_EQ(Prefs::getInt("Coins", 30), 30);
    EXPECT_EQ(Prefs::getFloat("PlayerSensitivity", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::getString("modeSelection", "1"), "1");
    EXPECT_EQ(Prefs::getString("modeSelection"), "");
    EXPECT_EQ(Prefs::getInt("Coins"), 0);
    EXPECT_EQ(Prefs::getFloat("PlayerSensitivity"), 0.0f);
    EXPECT_TRUE(prefTrace().empty());
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST(PrefsTest, IntsReadBackAndAreTraced) {
    for (int value : {3, 0, -7, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        // Without this the exact comparison below would also see the rows of the earlier values.
        Trace::clear();
        Prefs::setInt("Coins", value);
        EXPECT_TRUE(Prefs::hasKey("Coins"));
        // The default 30 is not among the values, so a read that wrongly fell back to it would
        // show.
        EXPECT_EQ(Prefs::getInt("Coins", 30), value);
        EXPECT_EQ(prefTrace(), std::vector{"set Coins int " + std::to_string(value)});
    }
}

TEST(PrefsTest, FloatsKeepTheirBitsAndAreTracedInShortestForm) {
    struct Case {
        float value;
        const char* shown;
    };
    // The table holds edges of the float range: 1e-45f becomes the smallest subnormal and
    // 3.4028235e38f is the largest finite float. The text shown is the shortest that still reads
    // back as the same float.
    const Case cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {2.0f, "2"}, // integral, yet still a float
        {-0.0f, "-0"},
        {1e-45f, "1e-45"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Trace::clear();
        Prefs::setFloat("PlayerSensitivity", c.value);
        // Bits are compared because -0.0f == 0.0f holds, so a lost sign would pass a plain
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::getFloat("PlayerSensitivity", 9.0f)),
                  std::bit_cast<std::uint32_t>(c.value));
        // No conversion between types takes place: even 2.0f, a whole number, reads as absent
        // through the int getter.
        EXPECT_EQ(Prefs::getInt("PlayerSensitivity", -1), -1);
        EXPECT_EQ(prefTrace(), std::vector{"set PlayerSensitivity float "s + c.shown});
    }
    // NaN stands outside the table because it has no single bit pattern to compare. The trace
    // still holds the row for infinity from the last pass, hence back() below.
    Prefs::setFloat("PlayerSensitivity", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Prefs::getFloat("PlayerSensitivity", 9.0f)));
    EXPECT_EQ(prefTrace().back(), "set PlayerSensitivity float nan");
}

TEST(PrefsTest, StringsAndKeysAreAnyBytesBoundNeverFormattedIntoSql) {
    // The s suffix keeps the whole length of the text with the zero byte, where a plain literal
    // would end at "nul". The literal with \x9c is split because a hex escape would otherwise
    // swallow the following "be" as more digits.
    const std::string texts[] = {
        "",
        R"({"BagItems":[{"Name":"A"},{"Name":""}]})",
        "1,3,3",
        "it's \"quoted\"",
        "x'); DROP TABLE prefs; --",
        "\xc3\x9c"
        "ber \xe2\x9c\x93",
        "nul\0inside"s,
        "\xff\xfe not UTF-8",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        Trace::clear();
        // One text serves as key and value, so both paths meet the same awkward bytes.
        Prefs::setString(text, text);
        EXPECT_EQ(Prefs::getString(text, "default"), text);
        EXPECT_EQ(prefTrace(), std::vector{"set " + text + " string " + text});
    }
    // A second pass once all keys exist shows that no two of them were taken for the same key.
    for (const auto& text : texts)
        EXPECT_EQ(Prefs::getString(text, "default"), text) << "overwritten by another key: " << text;
    // This key was never written. It would be found if "nul\0inside" had been cut at its zero
    // byte.
    EXPECT_EQ(Prefs::getString("nul"), "");
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST(PrefsTest, AKeyHoldsOneValueTypedAsLastWritten) {
    struct Case {
        const char* written;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    // Each case fills one optional, which picks the setter; the empty ones make value_or expect
    // the default from the other getters. The 4 stays the same while its type changes, so only the
    // type can explain a different answer, and the last case returns to int.
    const Case cases[] = {
        {"int 4", 4, {}, {}},
        {"float 4", {}, 4.0f, {}},
        {"string 4", {}, {}, "4"},
        {"int 5", 5, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        if (c.asInt)
            Prefs::setInt("Level/Story", *c.asInt);
        if (c.asFloat)
            Prefs::setFloat("Level/Story", *c.asFloat);
        if (c.asString)
            Prefs::setString("Level/Story", *c.asString);
        EXPECT_TRUE(Prefs::hasKey("Level/Story"));
        EXPECT_EQ(Prefs::getInt("Level/Story", -1), c.asInt.value_or(-1));
        EXPECT_EQ(Prefs::getFloat("Level/Story", -1.0f), c.asFloat.value_or(-1.0f));
        EXPECT_EQ(Prefs::getString("Level/Story", "none"), c.asString.value_or("none"));
        EXPECT_EQ(prefTrace().back(), "set Level/Story "s + c.written);
    }
}

// A flush leaves a row even when nothing was written since the one before, as the last two show.
TEST(PrefsTest, EveryFlushIsTracedAndUnflushedWritesAreRead) {
    Prefs::setInt("Coins", 3);
    Prefs::setFloat("PlayerSensitivity", 1.5f);
    Prefs::flush();
    Prefs::setString("BagData", "{}");
    EXPECT_EQ(Prefs::getString("BagData"), "{}");
    Prefs::flush();
    Prefs::flush();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(prefTrace(), (std::vector<std::string>{"set Coins int 3", "set PlayerSensitivity float 1.5",
                                                     "flush", "set BagData string {}", "flush", "flush"}));
    EXPECT_EQ(Trace::find("pref").front(), "0.000 pref set Coins int 3");
}

TEST(PrefsTest, ResetAndCloseLeaveAFreshEmptyStoreInMemory) {
    Prefs::setInt("Coins", 3);
    Reset::all();
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    // Reset empties the trace too, so the row for the 3 is missing from the comparison below.
    EXPECT_TRUE(Trace::lines().empty());

    Prefs::setInt("Coins", 4);
    Prefs::close();
    // Closing flushes first, which is where the second row comes from.
    EXPECT_EQ(prefTrace(), (std::vector<std::string>{"set Coins int 4", "flush"}));
    EXPECT_FALSE(Prefs::hasKey("Coins"));

    Prefs::setInt("Coins", 5);
    Prefs::openInMemory();
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    EXPECT_TRUE(Prefs::filePath().empty());
}

// Environment variables belong to the process, so a change left behind would reach later tests.
// The fixture records both variables before a test body runs and restores them after it.
class PrefsDataDirTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
            else
                saved.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            set(name.c_str(), value ? value->c_str() : nullptr);
    }
    // A null value removes the variable, which is not the same as setting it to an empty string.
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Holds nullopt for a variable that was unset, so that teardown removes it instead of leaving
    // it empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PrefsDataDirTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all lead to
    // .local/share below HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/stealth"},
        {nullptr, "/home/player/.local/share/stealth"},
        {"", "/home/player/.local/share/stealth"},
        {"relative/xdg", "/home/player/.local/share/stealth"},
    };
    set("HOME", "/home/player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "unset");
        set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Prefs::defaultDataDir(), std::filesystem::path(c.expected));
    }
}

TEST_F(PrefsDataDirTest, WithoutHomeUsesTheUserDatabase) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // getpwuid gives null for a user id without an entry, as can happen in a container; there is
    // then nothing to compare with and the test is skipped.
    const passwd* user = getpwuid(getuid());
    if (!user || !user->pw_dir || !*user->pw_dir)
        GTEST_SKIP() << "this user has no entry in the user database";
    EXPECT_EQ(Prefs::defaultDataDir(), std::filesystem::path(user->pw_dir) / ".local/share/stealth");
}

} // namespace
} // namespace engine
