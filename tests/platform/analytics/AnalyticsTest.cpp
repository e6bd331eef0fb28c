/*
 * Drives the static Analytics interface and checks what reaches the store, the trace and the error
 * log. Events wait in a pending batch until a count limit, an age limit, a flush or a close
 * commits them, and storedEvents and readStore show what was committed. The plain tests run
 * without opening a file, while the fixture gives its tests a fresh directory whose store they
 * reopen, spoil or lock. The Analytics state is static, so the tests count on starting with no
 * pending events, no logged errors and a sequence that begins at 1.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace analytics {
namespace {

namespace fs = std::filesystem;

// Leaves out sequence and time, so a comparison depends on the kind and the JSON text but not on
// the clock.
std::string fieldsOf(const AnalyticsEvent& event) {
    return event.type + " " + event.fields;
}

std::vector<std::string> fieldsOf(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> texts;
    for (const auto& event : events)
        texts.push_back(fieldsOf(event));
    return texts;
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are written out before the caller's next line.
void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected bytes instead of throwing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Plays the time as quarter-second frames, with an update after each frame's clock change so that
// the age check sees the new time. Adding 0.5 rounds to the nearest count: 1.75 gives 7.5, cut to
// 7 frames. 0.25 is exact in binary, so the sums carry no drift and a limit of 2.0 is met exactly
// on the eighth frame.
void step(double seconds) {
    for (int i = 0; i < int(seconds / 0.25 + 0.5); ++i) {
        engine::Time::beginFrame(0.25f);
        Analytics::update();
    }
}

class AnalyticsTest : public testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        static int count = 0;
        // The process id keeps test processes running side by side apart, and the counter
        // separates tests within one process. The directory is still emptied first, since a
        // process id can come round again.
        dir = fs::temp_directory_path() / fmt::format("stealth-analytics-{}-{}", getpid(), ++count);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "analytics.sqlite";
    }
    void TearDown() override {
        // Closing comes first, so the store is no longer in use when its directory is deleted.
        Analytics::close();
        fs::remove_all(dir);
    }
};

using Strings = std::vector<std::string>;

TEST(Analytics, EveryKindOfEventIsTracedAndStoredInOrder) {
    struct Case {
        std::function<void()> send;
        std::string expected;
    };
    // Optional progression parts and the score are left out of the JSON when not passed, while
    // empty business strings are kept as empty fields. The last case sends a byte that is not
    // valid UTF-8 and expects the replacement character U+FFFD, encoded as EF BF BD, in its place.
    const std::vector<Case> cases{
        {[] { Analytics::progressionEvent(ProgressionStatus::Complete, "Level - 7"); },
         R"(progression {"status":"complete","progression01":"Level - 7"})"},
        {[] { Analytics::progressionEvent(ProgressionStatus::Fail, "a", "b", "c", 12); },
         R"(progression {"status":"fail","progression01":"a","progression02":"b","progression03":"c","score":12})"},
        {[] { Analytics::businessEvent("Coins", 250, "Sword", "", ""); },
         R"(business {"currency":"Coins","amount":250,"itemType":"Sword","itemId":"","cartType":"","receipt":"","signature":""})"},
        {[] { Analytics::designEvent(" Level0 Task is 1"); }, R"(design {"eventId":" Level0 Task is 1"})"},
        {[] { Analytics::designEvent("More Games  Button Clicked", 2.5); },
         R"(design {"eventId":"More Games  Button Clicked","value":2.5})"},
        {[] { Analytics::adEvent(AdAction::Loaded, AdType::Interstitial, "simnet", "Image Interstitial"); },
         R"(ad {"action":"loaded","adType":"interstitial","adSdkName":"simnet","adPlacement":"Image Interstitial"})"},
        {[] {
             // The custom fields must come out in the order given here, which is not alphabetical,
             // and the revenue must stay a number.
             Analytics::adEvent(AdAction::RewardReceived, AdType::RewardedVideo, "simnet", "Rewarded Video",
                                {{"Ad Placement", "p"},
                                 {"Ad NetworkPlacement", "np"},
                                 {"Ad Revenue", 0.25},
                                 {"Ad NetworkName", "simnet"},
                                 {"Ad AdUnitIdentifier", "rw"}});
         },
         R"(ad {"action":"rewardReceived","adType":"rewardedVideo","adSdkName":"simnet","adPlacement":"Rewarded Video",)"
         R"("customFields":{"Ad Placement":"p","Ad NetworkPlacement":"np","Ad Revenue":0.25,"Ad NetworkName":"simnet","Ad AdUnitIdentifier":"rw"}})"},
        {[] { Analytics::designEvent("bad \xff byte"); }, "design {\"eventId\":\"bad \xEF\xBF\xBD byte\"}"},
    };
    Analytics::initialize();
    // The second call must leave no mark: the trace is later expected to hold a single
    // "initialize" line.
    Analytics::initialize();
    Strings expected;
    for (const auto& c : cases) {
        // One half-second frame per event gives each a distinct time: the first is at 0.5 and the
        // fourth at 2.0, which is the "4 2.000" checked at the end.
        engine::Time::beginFrame(0.5f);
        c.send();
        expected.push_back(c.expected);
    }
    Analytics::flush();

    std::vector<AnalyticsEvent> stored = Analytics::storedEvents();
    EXPECT_EQ(fieldsOf(stored), expected);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].sequence, std::int64_t(i + 1));
        EXPECT_DOUBLE_EQ(stored[i].time, 0.5 * double(i + 1));
    }
    Strings traced;
    // The 11 skipped characters are the length of " analytics " with both its spaces, which leaves
    // the same text that fieldsOf builds.
    for (const auto& line : engine::Trace::find("analytics"))
        traced.push_back(line.substr(line.find(" analytics ") + 11));
    // Initialising is traced but is not an event, so the line joins the expected list after the
    // stored events have been compared.
    expected.insert(expected.begin(), "initialize");
    EXPECT_EQ(traced, expected);
    EXPECT_EQ(describe(stored.at(3)), R"(4 2.000 design {"eventId":" Level0 Task is 1"})");
}

TEST(Analytics, BatchesCommitByCountByAgeOnUnscaledTimeAndOnFlush) {
    // A batch commits at three events or at an age of two seconds, whichever comes first.
    Analytics::setBatchLimits(3, 2.0);
    Analytics::designEvent("a");
    Analytics::designEvent("b");
    EXPECT_EQ(Analytics::pendingCount(), 2u);
    EXPECT_TRUE(Analytics::storedEvents().empty());
    Analytics::designEvent("c");
    EXPECT_EQ(Analytics::pendingCount(), 0u);
    EXPECT_EQ(Analytics::storedEvents().size(), 3u);

    engine::Time::setTimeScale(0); // a paused game still gets its events written
    Analytics::designEvent("d");
    // Seven frames bring the age to 1.75, just under the limit; the eighth makes it exactly 2.0,
    // which must already commit.
    step(1.75);
    EXPECT_EQ(Analytics::pendingCount(), 1u);
    step(0.25);
    EXPECT_EQ(Analytics::pendingCount(), 0u);

    Analytics::designEvent("e");
    Analytics::flush();
    EXPECT_EQ(Analytics::pendingCount(), 0u);
    EXPECT_EQ(Analytics::storedEvents().size(), 5u);
}

TEST_F(AnalyticsTest, StoreKeepsEventsAcrossRunsAndSequenceContinues) {
    // A directory without a store is a good reading with no events, not an error.
    EXPECT_TRUE(Analytics::readStore(dir).ok);
    EXPECT_TRUE(Analytics::readStore(dir).events.empty()) << "no file yet";

    Analytics::openFile(dir);
    EXPECT_EQ(Analytics::filePath(), file);
    Analytics::designEvent("first");
    Analytics::designEvent("second");
    Analytics::close();
    EXPECT_TRUE(Analytics::filePath().empty());

    Analytics::openFile(dir);
    Analytics::designEvent("third");
    EXPECT_EQ(Analytics::storedEvents().size(), 2u) << "the third is still in its batch";
    engine::Reset::all(); // closes the store, committing its batch
    EXPECT_TRUE(Analytics::filePath().empty());

    StoreReading reading = Analytics::readStore(dir);
    ASSERT_TRUE(reading.ok) << reading.error;
    ASSERT_EQ(reading.events.size(), 3u);
    // The number goes on from the two events found in the reopened file instead of starting again
    // at 1.
    EXPECT_EQ(reading.events[2].sequence, 3);
    EXPECT_EQ(reading.events[2].fields, R"({"eventId":"third"})");
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(AnalyticsTest, CommittedEventsSurviveACrash) {
    // The block runs in a child process, and _Exit ends it without destructors or exit handlers,
    // so nothing can commit the open batch on the way out. The high limits leave flush as the one
    // thing that commits. The parent then reads the file the child left behind.
    EXPECT_EXIT(
        {
            Analytics::openFile(dir);
            Analytics::setBatchLimits(100, 1000);
            Analytics::designEvent("a");
            Analytics::designEvent("b");
            Analytics::designEvent("c");
            Analytics::flush();
            Analytics::designEvent("never committed");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    StoreReading reading = Analytics::readStore(dir);
    ASSERT_TRUE(reading.ok) << reading.error;
    EXPECT_EQ(fieldsOf(reading.events), (Strings{R"(design {"eventId":"a"})", R"(design {"eventId":"b"})",
                                                 R"(design {"eventId":"c"})"}));
}

TEST_F(AnalyticsTest, UnreadableStoreIsMovedAsideWithOneErrorAndANewOneStarts) {
    // A sound SQLite file whose events table has other columns, so it opens without trouble and
    // has to be refused for its schema.
    auto otherSchema = [](const fs::path& path) {
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE events (id INTEGER, payload BLOB)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // Another program's database in write-ahead mode: opening it must not switch its mode back.
    auto otherWalDatabase = [](const fs::path& path) {
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        // The journal mode is recorded in the database file itself, so the byte comparisons below
        // would show a switch.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE notes (id INTEGER, text TEXT);", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        // The cases share one directory and the files moved aside stay there, so the suffix grows
        // with each case and the expected names depend on this order.
        fs::path aside;
        bool withJournal; // SQLite handles the journal of a sound database file itself
    };
    const std::vector<Case> cases{
        {"not a database", [](const fs::path& path) { writeFile(path, std::string(4096, 'x')); },
         "analytics.sqlite.corrupt", true},
        {"another schema", otherSchema, "analytics.sqlite.corrupt-2", false},
        {"another program's write-ahead database", otherWalDatabase, "analytics.sqlite.corrupt-3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        c.spoil(file);
        if (c.withJournal)
            writeFile(fs::path(file.string() + "-journal"), "journal of the bad file");
        std::string bytes = readFile(file);

        // Reading reports the bad file but leaves it in place; moving it aside is left to
        // openFile.
        StoreReading reading = Analytics::readStore(dir);
        EXPECT_FALSE(reading.ok);
        EXPECT_NE(reading.error.find(file.string()), std::string::npos);
        EXPECT_EQ(readFile(file), bytes) << "reading changes nothing";

        Analytics::openFile(dir);
        ASSERT_EQ(engine::Log::errorCount(), 1u);
        EXPECT_NE(engine::Log::lines()[0].text.find("moved it aside to " + (dir / c.aside).string()),
                  std::string::npos)
            << engine::Log::lines()[0].text;
        EXPECT_TRUE(readFile(dir / c.aside) == bytes) << "nothing is deleted or changed";
        if (c.withJournal) {
            // SQLite finds a rollback journal by the database's name, so one left behind would be
            // paired with the new store. It has to move along under the matching name.
            EXPECT_EQ(readFile(fs::path((dir / c.aside).string() + "-journal")), "journal of the bad file");
        }

        Analytics::designEvent("after");
        Analytics::close();
        reading = Analytics::readStore(dir);
        ASSERT_TRUE(reading.ok) << reading.error;
        EXPECT_EQ(fieldsOf(reading.events), Strings{R"(design {"eventId":"after"})"});
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        // Clears the way so that the next case builds its bad file from nothing instead of
        // altering a sound store.
        fs::remove(file);
    }
}

TEST_F(AnalyticsTest, StoreSpoiledWhileOpenKeepsTheBatchInANewStore) {
    Analytics::openFile(dir);
    Analytics::designEvent("before");
    Analytics::flush();
    // Overwrites the database, header included, while Analytics still has it open, so the damage
    // shows up at the next commit and not at opening.
    writeFile(file, std::string(8192, 'x'));

    Analytics::designEvent("during");
    Analytics::flush();
    EXPECT_EQ(Analytics::pendingCount(), 0u);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(fs::exists(dir / "analytics.sqlite.corrupt"));
    Analytics::close();
    StoreReading reading = Analytics::readStore(dir);
    ASSERT_TRUE(reading.ok) << reading.error;
    ASSERT_EQ(reading.events.size(), 1u);
    // "before" took number 1, and the count carries on in the replacement store although that file
    // holds no event 1.
    EXPECT_EQ(reading.events[0].sequence, 2);
    EXPECT_EQ(reading.events[0].fields, R"({"eventId":"during"})");
}

TEST_F(AnalyticsTest, LockedStoreKeepsItsBatchAndRetriesAfterTheAgeLimit) {
    // With a limit of one event, each send tries to commit at once unless an earlier failure is
    // being waited out.
    Analytics::setBatchLimits(1, 2.0);
    Analytics::openFile(dir);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // The exclusive transaction on a second connection keeps Analytics from writing until the
    // COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    Analytics::designEvent("a");
    Analytics::designEvent("b");
    EXPECT_EQ(Analytics::pendingCount(), 2u);
    EXPECT_EQ(engine::Log::errorCount(), 1u) << "one line for a run of failures";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is already gone here, yet the batch stays pending at 1.75 seconds: the retry waits
    // for the age limit, not for the lock.
    step(1.75);
    EXPECT_EQ(Analytics::pendingCount(), 2u);
    step(0.25);
    EXPECT_EQ(Analytics::pendingCount(), 0u);
    EXPECT_EQ(fieldsOf(Analytics::storedEvents()),
              (Strings{R"(design {"eventId":"a"})", R"(design {"eventId":"b"})"}));
}

TEST_F(AnalyticsTest, DataDirThatCannotBeMadeKeepsEventsInMemory) {
    // A regular file in the path makes creating the directory fail whatever rights the test runs
    // with.
    writeFile(dir / "blocker", "a file where the data directory should be");
    Analytics::openFile(dir / "blocker" / "data");
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_NE(engine::Log::lines()[0].text.find("keeping events in memory"), std::string::npos);
    EXPECT_TRUE(Analytics::filePath().empty());
    Analytics::designEvent("kept");
    Analytics::flush();
    EXPECT_EQ(fieldsOf(Analytics::storedEvents()), Strings{R"(design {"eventId":"kept"})"});
}

} // namespace
} // namespace analytics
