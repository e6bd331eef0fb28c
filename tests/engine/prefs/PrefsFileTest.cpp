/*
 * Tests that Prefs keeps its values in prefs.sqlite inside a given folder and copes with crashes,
 * damaged files and locks held by another process. A typical test opens the folder, sets values,
 * flushes or closes, and opens it again to see what lasted. Prefs and Log are global, so a test
 * works with one open store and one error count, and the fixture closes the store and deletes its
 * folder afterwards. Crash tests fork a child that opens the file itself, end it without a clean
 * close and then read the file from the parent.
 */
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `body` in a child process that then ends without any exit handler, as a crash would (unless the
// body ends the process itself). Gives the child's wait status.
int inChild(const std::function<void()>& body) {
    // The parent should hold no open store here, as SQLite connections must not be carried across
    // a fork. The callers open the file inside the child instead.
    pid_t pid = fork();
    if (pid == 0) {
        body();
        // _exit skips exit handlers and static destructors, so nothing the child left uncommitted
        // gets a late commit.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class PrefsFileTest : public testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        static int count = 0;
        // Process id and counter together keep parallel processes and successive tests apart;
        // remove_all clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / fmt::format("stealth-prefs-{}-{}", getpid(), ++count);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override {
        Prefs::close();
        fs::remove_all(dir);
    }

    // A store file holding Coins = 12, closed.
    std::string storeBytes() {
        Prefs::openFile(dir);
        Prefs::setInt("Coins", 12);
        // Closing folds the write-ahead log into the main file, so the bytes read next are the
        // whole store.
        Prefs::close();
        return readFile(file);
    }
};

TEST_F(PrefsFileTest, OpensInANewFolderAndKeepsFlushedAndClosedValues) {
    fs::path nested = dir / "a" / "b";
    Prefs::openFile(nested);
    EXPECT_EQ(Prefs::filePath(), nested / "prefs.sqlite");
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));
    Prefs::setInt("Coins", 45);
    Prefs::setFloat("PlayerSensitivity", 0.75f);
    Prefs::flush();
    Prefs::setString("BagData", R"({"BagItems":[]})");
    Prefs::close();
    EXPECT_TRUE(Prefs::filePath().empty());
    EXPECT_FALSE(Prefs::hasKey("Coins"));

    Prefs::openFile(nested);
    EXPECT_EQ(Prefs::getInt("Coins"), 45);
    EXPECT_EQ(Prefs::getFloat("PlayerSensitivity"), 0.75f);
    EXPECT_EQ(Prefs::getString("BagData"), R"({"BagItems":[]})");
    EXPECT_FALSE(Prefs::hasKey("Cash"));
    EXPECT_EQ(Log::errorCount(), 0u);
    Prefs::close();
    EXPECT_FALSE(fs::exists(nested / "prefs.sqlite-wal")) << "a clean close folds the log into the file";
}

TEST_F(PrefsFileTest, ResetCommitsTheFileAndReturnsToMemory) {
    Prefs::openFile(dir);
    Prefs::setInt("Coins", 7);
    Reset::all();
    EXPECT_TRUE(Prefs::filePath().empty());
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    Prefs::openFile(dir);
    EXPECT_EQ(Prefs::getInt("Coins"), 7);
}

TEST_F(PrefsFileTest, ACrashLosesOnlyWhatWasNotFlushed) {
    struct Case {
        const char* name;
        std::function<void()> crash;
    };
    const Case cases[] = {
        {"_exit", [] { _exit(0); }},
        {"SIGKILL", [] { kill(getpid(), SIGKILL); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        inChild([&] {
            Prefs::openFile(dir);
            Prefs::setInt("Coins", 1);
            Prefs::setString("BagData", "kept");
            Prefs::flush();
            // These two writes follow the flush and must be lost: the reopened file has Coins = 1,
            // not 2, and no Cash.
            Prefs::setInt("Coins", 2);
            Prefs::setInt("Cash", 3);
            c.crash();
        });
        Prefs::openFile(dir);
        EXPECT_EQ(Prefs::getInt("Coins"), 1);
        EXPECT_EQ(Prefs::getString("BagData"), "kept");
        EXPECT_FALSE(Prefs::hasKey("Cash"));
        Prefs::close();
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(PrefsFileTest, ANormalExitCommitsUnflushedWrites) {
    int status = inChild([&] {
        Prefs::openFile(dir);
        Prefs::setInt("Coins", 9);
        // std::exit runs exit handlers, unlike the _exit in inChild. The commit has to happen on
        // that way out, as the body neither flushes nor closes.
        std::exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Prefs::openFile(dir);
    EXPECT_EQ(Prefs::getInt("Coins"), 9);
}

TEST_F(PrefsFileTest, AFileThatIsNotAStoreIsMovedAsideUntouched) {
    std::string store = storeBytes();
    // The damaged-page case overwrites 64 bytes at offset 4096, which must lie inside the file.
    ASSERT_GT(store.size(), 4096u);
    auto patched = [&](std::size_t at, std::string_view bytes) {
        return store.substr(0, at) + std::string(bytes) + store.substr(at + bytes.size());
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // An SQLite header holds the user version at offset 60 and the application id at 68, both as
    // four big-endian bytes. The explicit length 4 keeps the leading zero bytes, at which a plain
    // C string would end.
    const Case cases[] = {
        {"garbage", "these are not the bytes of a database\n", "file is not a database"},
        {"truncated to its header", store.substr(0, 100), ""},
        {"truncated to half", store.substr(0, store.size() / 2), ""},
        {"a damaged page", patched(4096, std::string(64, '\x5a')), ""},
        {"another program's database", patched(68, std::string("\0\0\0\x07", 4)), "application id 0x7"},
        {"another schema version", patched(60, std::string("\0\0\0\x02", 4)), "schema version 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the file moved aside by the case before, so that the suffix is corrupt-1
        // again.
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove(entry.path());
        writeFile(file, c.bytes);
        Log::clear();
        Prefs::openFile(dir);

        ASSERT_EQ(Log::errorCount(), 1u);
        const std::string& line = Log::lines().back().text;
        // The space after the path matters: the moved file's name begins with the same path and
        // would match without it.
        EXPECT_NE(line.find(file.string() + " "), std::string::npos) << line;
        EXPECT_NE(line.find((dir / "prefs.sqlite.corrupt-1").string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_TRUE(readFile(dir / "prefs.sqlite.corrupt-1") == c.bytes) << "the moved file differs";
        EXPECT_EQ(Prefs::filePath(), file);
        EXPECT_FALSE(Prefs::hasKey("Coins"));

        Prefs::setInt("Cash", 5);
        Prefs::close();
        Prefs::openFile(dir);
        EXPECT_EQ(Prefs::getInt("Cash"), 5);
        EXPECT_EQ(Log::errorCount(), 1u);
        Prefs::close();
    }
}

TEST_F(PrefsFileTest, MovingAsideNeverOverwritesAnOlderMovedFileAndTakesTheLogAlong) {
    writeFile(dir / "prefs.sqlite.corrupt-1", "first");
    writeFile(dir / "prefs.sqlite.corrupt-2-wal", "log of the second");
    writeFile(file, "third");
    writeFile(dir / "prefs.sqlite-wal", "log of the third");
    Prefs::openFile(dir);
    ASSERT_EQ(Log::errorCount(), 1u);
    // Number 1 is taken by a file and number 2 by a log alone. Using 2 would pair that old log
    // with the wrong store, so 3 is next.
    EXPECT_NE(Log::lines()[0].text.find("prefs.sqlite.corrupt-3"), std::string::npos) << Log::lines()[0].text;
    EXPECT_EQ(readFile(dir / "prefs.sqlite.corrupt-1"), "first");
    EXPECT_EQ(readFile(dir / "prefs.sqlite.corrupt-2-wal"), "log of the second");
    EXPECT_EQ(readFile(dir / "prefs.sqlite.corrupt-3"), "third");
    EXPECT_EQ(readFile(dir / "prefs.sqlite.corrupt-3-wal"), "log of the third");
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite.corrupt-2"));
}

TEST_F(PrefsFileTest, AnEmptyFileIsAnEmptyStoreNotAFault) {
    writeFile(file, "");
    // SQLite accepts a file of zero bytes as an empty database, so nothing is moved aside.
    Prefs::openFile(dir);
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite.corrupt-1"));
    Prefs::setInt("Coins", 1);
    Prefs::close();
    Prefs::openFile(dir);
    EXPECT_EQ(Prefs::getInt("Coins"), 1);
}

TEST_F(PrefsFileTest, AFolderThatCannotBeMadeKeepsTheStoreInMemory) {
    writeFile(dir / "plain", "a file, not a folder");
    Prefs::openFile(dir / "plain" / "sub");
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::lines()[0].text.find((dir / "plain" / "sub").string()), std::string::npos);
    EXPECT_TRUE(Prefs::filePath().empty());
    Prefs::setInt("Coins", 2);
    EXPECT_EQ(Prefs::getInt("Coins"), 2);
    EXPECT_EQ(readFile(dir / "plain"), "a file, not a folder");
}

TEST_F(PrefsFileTest, AWriteLockedByAnotherProgramIsAnErrorLineAndTheNextWriteSucceeds) {
    // The child writes to holding once it has the lock; the parent writes to release to let it go.
    int holding[2], release[2];
    ASSERT_EQ(pipe(holding), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    if (pid == 0) {
        Prefs::openFile(dir);
        Prefs::setInt("Coins", 1);
        Prefs::flush();
        Prefs::setInt("Coins", 2); // holds the write lock until the parent says so
        char byte = 1;
        if (write(holding[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1)
            _exit(2);
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child's uncommitted write exists; without this wait the parent's write
    // below could get the lock first.
    ASSERT_EQ(read(holding[0], &byte, 1), 1);

    Prefs::openFile(dir);
    EXPECT_EQ(Prefs::getInt("Coins"), 1);
    Prefs::setInt("Cash", 5);
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_EQ(Log::lines()[0].text,
              "Prefs: could not write Cash to " + file.string() + ": database is locked");
    EXPECT_FALSE(Prefs::hasKey("Cash"));

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {holding[0], holding[1], release[0], release[1]})
        close(fd);
    Prefs::setInt("Cash", 6);
    Prefs::close();
    Prefs::openFile(dir);
    EXPECT_EQ(Prefs::getInt("Cash"), 6);
    // The child left through _exit without committing, so its 2 is gone.
    EXPECT_EQ(Prefs::getInt("Coins"), 1);
    EXPECT_EQ(Log::errorCount(), 1u);
}

// A child writes "counter" and its paired "check" and flushes them together, over and over, and is killed
// at random moments; each time the file must open as a store whose pair agrees and whose counter is at
// least the one the child had flushed when it said so.
TEST_F(PrefsFileTest, KillNineAtAnyMomentLeavesTheOldOrTheNewPair) {
    // The fixed seed repeats the delays, 0 to 8 milliseconds, though where the kill lands in the
    // child's loop still depends on timing.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int known = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            // The child loops for ever, so the kernel is asked to kill it if the parent dies
            // first.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ready[0]);
            Trace::setCapacity(0);
            Prefs::openFile(dir);
            if (Log::errorCount() != 0)
                _exit(2);
            // Counting resumes from the stored value, so the counter grows from round to round.
            // For n = 5 one flush commits 5, "pair 5" and 2.5.
            for (int n = Prefs::getInt("counter") + 1;; ++n) {
                Prefs::setInt("counter", n);
                Prefs::setString("check", fmt::format("pair {}", n));
                Prefs::setFloat("half", float(n) / 2);
                Prefs::flush();
                if (ready[1] >= 0) {
                    char flushed = 1;
                    if (write(ready[1], &flushed, 1) != 1)
                        _exit(3);
                    close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        // With the parent's copy of the write end open, read() would block for ever if the child
        // died before reporting; once it is closed, read() returns 0.
        close(ready[1]);
        char flushed = 0;
        ssize_t got = read(ready[0], &flushed, 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Checked after the child is killed and reaped, so a failure leaves no process behind.
        ASSERT_EQ(got, 1) << "the child ended before its first flush, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        Prefs::openFile(dir);
        ASSERT_EQ(Log::errorCount(), 0u) << Log::lines()[0].text;
        int counter = Prefs::getInt("counter");
        // The child had flushed known + 1 before it reported, so at least that step must have
        // survived the kill.
        EXPECT_GT(counter, known);
        EXPECT_EQ(Prefs::getString("check"), fmt::format("pair {}", counter));
        EXPECT_EQ(Prefs::getFloat("half"), float(counter) / 2);
        known = counter;
        Prefs::close();
    }
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite.corrupt-1"));
}

} // namespace
} // namespace engine
