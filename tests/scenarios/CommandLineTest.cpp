// The `stealth` program itself, run as a user runs it: bad flag values, relative paths, damaged saved data
// and an output that cannot be written.

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its exit code and both output streams as text.
struct Outcome {
    int code = -1; // the exit code; -1 when the program ended by a signal
    std::string out;
    std::string err;
};

// Reads the whole file unchanged, line endings included. A file that cannot be opened gives an
// empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts newline characters, so a last line without one is not counted.
std::size_t lineCount(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// Gives each test its own temporary folder and runs the real program through the shell, capturing
// what it prints.
class CommandLine : public testing::Test {
protected:
    fs::path dir;
    fs::path dataDir;

    void SetUp() override {
        // The process id separates test programs running side by side, and the counter separates
        // tests within one process.
        static int count = 0;
        dir = fs::temp_directory_path() / fmt::format("stealth-cli-{}-{}", getpid(), ++count);
        // Clears anything left by an earlier process that had the same id.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only named here, not created, so a test can tell from its absence that the program wrote
        // nothing.
        dataDir = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with `args` in `workDir`; `stdoutTo` replaces the captured standard output.
    // `env` (NAME=value ...) is set for the program only.
    Outcome run(const std::string& args, const fs::path& workDir = STEALTH_SOURCE_DIR,
                const std::string& stdoutTo = {}, const std::string& env = {}) const {
        // Both capture files lie in the test's own folder, not in `workDir`, so capturing leaves
        // the source tree untouched.
        const fs::path out = dir / "out.txt";
        const fs::path err = dir / "err.txt";
        // The folder and file paths are quoted, but `args` and `env` go to the shell as written,
        // so callers must quote the paths they put in them. With `env` empty, the env command just
        // starts the program.
        const std::string command =
            fmt::format("cd '{}' && env {} '{}' {} > '{}' 2> '{}'", workDir.string(), env, STEALTH_PROGRAM,
                        args, stdoutTo.empty() ? out.string() : stdoutTo, err.string());
        // std::system returns a wait status rather than the exit code, so it has to be decoded
        // with the wait macros.
        const int status = std::system(command.c_str());
        Outcome o;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = readFile(out);
        o.err = readFile(err);
        // Removed so that a later run with its output sent elsewhere reads back an empty string
        // instead of this run's text. The error file needs no such care, as each run overwrites
        // it.
        fs::remove(out);
        return o;
    }
};

TEST_F(CommandLine, FlagValuesOutsideTheirBoundsGiveOneLineAndAFailure) {
    struct Case {
        const char* flags;
        const char* named; // the flag the error line names
    };
    // Mixes text that is no number, values out of range, 1e400, which is too large for a double,
    // and dates or times that do not exist, such as 30 February and hour 25.
    const Case cases[] = {
        {"--frame-time NaN", "--frame-time"},
        {"--frame-time 1e30", "--frame-time"},
        {"--frame-time 0", "--frame-time"},
        {"--frame-time -0.01", "--frame-time"},
        {"--frame-time x", "--frame-time"},
        {"--seconds NaN", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds 1e400", "--seconds"},
        {"--seconds 0", "--seconds"},
        {"--seconds 86401", "--seconds"},
        {"--clock 2026-02-30T09:00:00", "--clock"},
        {"--clock yesterday", "--clock"},
        {"--clock 2026-01-01T25:00:00", "--clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Outcome o = run(fmt::format("play --headless {} --data-dir '{}'", c.flags, dataDir.string()));
        // A bad flag exits with 2, apart from the 1 that the tests below expect when a run itself
        // fails.
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(lineCount(o.err), 1u) << o.err;
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test.
        EXPECT_EQ(o.err.rfind(fmt::format("stealth: {}", c.named), 0), 0u) << o.err;
        EXPECT_FALSE(fs::exists(dataDir)) << "nothing runs";
    }
}

TEST_F(CommandLine, FlagValuesAtTheirBoundsRun) {
    // 0.5 s in frames of 0.25 s is exactly two frames, so the clock reaches 0.500.
    Outcome o =
        run(fmt::format("play --headless --seconds 0.5 --frame-time 0.25 --data-dir '{}'", dataDir.string()));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("0.500 "), std::string::npos) << "two frames of 0.25 s ran";
    // Even 0.001 s takes one whole frame, so the run ends at 1.000 and not at the time asked for.
    o = run(fmt::format("play --headless --seconds 0.001 --frame-time 1 --data-dir '{}'", dataDir.string()));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("1.000 "), std::string::npos) << "one frame of 1 s ran";
    // Starting on the last evening of the year makes one day's advance carry over into a new day,
    // month and year.
    o = run(fmt::format("run content/Scenarios/store_rewards.json --clock 2030-12-31T23:59:00 --ads fill "
                        "--data-dir '{}'",
                        dataDir.string()));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("clock start 2030-12-31T23:59:00"), std::string::npos);
    EXPECT_NE(o.out.find("clock now 2031-01-01T23:59:22"), std::string::npos) << "a day and 22 s later";
}

TEST_F(CommandLine, ARelativeContentFolderIsReadFromTheWorkingFolder) {
    Outcome o = run("validate --content content");
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_EQ(o.out, "content is valid\n");
    // Accepts both the path from the working folder and the shorter path inside the content
    // folder.
    for (const char* file : {"content/Scenes/Menu.json", "Scenes/Menu.json"}) {
        o = run(fmt::format("validate {}", file));
        EXPECT_EQ(o.code, 0) << file << ": " << o.out << o.err;
    }
    o = run(fmt::format("run content/Scenarios/guard_demo.json --content ../{}/content --data-dir '{}'",
                        fs::path(STEALTH_SOURCE_DIR).filename().string(), dataDir.string()),
            fs::path(STEALTH_SOURCE_DIR) / "content");
    EXPECT_EQ(o.code, 1) << "the scenario path is relative to the working folder: " << o.err;
    // Run from inside the content folder, where `.` is the content itself and the scenario path
    // starts at Scenarios.
    o = run(fmt::format("run Scenarios/guard_demo.json --content . --data-dir '{}'", dataDir.string()),
            fs::path(STEALTH_SOURCE_DIR) / "content");
    EXPECT_EQ(o.code, 0) << o.err;
    // The exit code alone is not enough: the run must not have printed an error row either.
    EXPECT_EQ(o.out.find(" error "), std::string::npos) << o.out;
}

TEST_F(CommandLine, AScenarioRunWithoutADataFolderSavesNothingAndRepeatsExactly) {
    // The services scenario answers the consent form, which a saved answer would skip the second time.
    const fs::path home = dir / "home";
    // XDG_DATA_HOME is where Linux programs keep a user's data. Pointing it into the test folder
    // keeps the real home untouched and shows whether the program saved anything there.
    const std::string env = fmt::format("XDG_DATA_HOME='{}'", home.string());
    const Outcome first = run("run content/Scenarios/services.json", STEALTH_SOURCE_DIR, {}, env);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_FALSE(fs::exists(home / "stealth"));
    const Outcome second = run("run content/Scenarios/services.json", STEALTH_SOURCE_DIR, {}, env);
    EXPECT_EQ(second.code, 0) << second.err;
    // The whole output is compared, so anything that varies between runs, such as the real time of
    // day, would fail this as well as saved state would.
    EXPECT_EQ(second.out, first.out);
    // With a folder, the run saves there.
    const Outcome kept =
        run(fmt::format("run content/Scenarios/services.json --data-dir '{}'", dataDir.string()),
            STEALTH_SOURCE_DIR, {}, env);
    EXPECT_EQ(kept.code, 0) << kept.err;
    EXPECT_TRUE(fs::exists(dataDir / "prefs.sqlite"));
}

TEST_F(CommandLine, ErrorLinesOfTheStoresReachStandardErrorAtOnce) {
    // A damaged preference file, and a data folder that is a file.
    fs::create_directories(dataDir);
    // 4096 letters lack the header that starts an SQLite file, so it cannot be opened as a
    // database. The temporary stream closes at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream(dataDir / "prefs.sqlite", std::ios::binary) << std::string(4096, 'x');
    Outcome o = run(fmt::format("play --headless --seconds 0.1 --data-dir '{}'", dataDir.string()));
    // Damaged saved data does not stop play: the program reports the file, moves it aside and
    // still exits with 0.
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("error: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find((dataDir / "prefs.sqlite").string()), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("moved it to"), std::string::npos) << o.err;

    // A regular file stands where the folder should be, so neither store can open its database
    // there. Both must say so, and play must still finish with 0.
    const fs::path aFile = dir / "a-file";
    std::ofstream(aFile) << "not a folder";
    o = run(fmt::format("play --headless --seconds 0.1 --data-dir '{}'", aFile.string()));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("error: Prefs: could not create the folder " + aFile.string()), std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("error: analytics store " + (aFile / "analytics.sqlite").string()),
              std::string::npos)
        << o.err;
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
    // Events for `analytics` to print.
    ASSERT_EQ(run(fmt::format("play --headless --seconds 1 --data-dir '{}'", dataDir.string())).code, 0);
    for (const std::string command : {"play --headless --seconds 0.5", "validate", "analytics"}) {
        SCOPED_TRACE(command);
        // On Linux every write to /dev/full fails as if the disk were full. Buffered output may
        // meet that error only when it is flushed, so the exit code shows whether the program
        // checks the stream up to its end.
        Outcome o = run(fmt::format("{} --data-dir '{}'", command, dataDir.string()), STEALTH_SOURCE_DIR,
                        "/dev/full");
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find("stealth: cannot write to standard output"), std::string::npos) << o.err;
        // The same command with a working output must succeed and print something, which pins the
        // failure above on the output alone.
        o = run(fmt::format("{} --data-dir '{}'", command, dataDir.string()));
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_FALSE(o.out.empty());
    }
}

TEST_F(CommandLine, PlayHelpSaysWhatHeadlessPlayIs) {
    Outcome o = run("play --help");
    EXPECT_EQ(o.code, 0);
    // The help text must not speak of scripted play, and must state plainly that headless play has
    // neither window nor input.
    EXPECT_EQ(o.out.find("scripted"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("no window and no input"), std::string::npos) << o.out;
}

} // namespace
