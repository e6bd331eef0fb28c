/*
 * Reads the command line and carries out one subcommand: play the game, run a scenario, check
 * content or print the stored analytics. The global options fill one app::Options, which the
 * commands that need it receive. A command's exit code passes through finish, which turns lost
 * output into a failure; a bad command line gives 2. The commands that run the game echo the trace
 * first, so that it covers the start, then call startProgram, load and run, and call stopProgram
 * on failure as well.
 */
#include "app/Setup.h"
#include "app/window/WindowedPlay.h"
#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/WallClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"
#include "platform/analytics/Analytics.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

namespace {

// Bounds of the headless run's flags. A frame longer than a second would run 50 physics steps at once; a
// day of game time is far beyond any run we need, and keeps every run finite.
constexpr double minFrameTime = 0.001;
constexpr double maxFrameTime = 1.0;
// Together with the shortest frame this allows about 86400 / 0.001 = 86.4 million frames.
constexpr double maxSeconds = 86400.0;

// A number given on the command line: finite and within [low, high] (`low` itself excluded when
// `lowOpen`), else CLI11 reports the message as the option's error.
CLI::Validator finiteWithin(double low, double high, bool lowOpen) {
    // The bounds are captured by value, because the validator keeps the lambda after this function
    // has returned.
    auto check = [=](const std::string& text) -> std::string {
        const std::string outside =
            fmt::format("{} is outside {}{}, {}]", text, lowOpen ? "(" : "[", low, high);
        double value = 0;
        try {
            std::size_t used = 0;
            // stod stops at the first character it cannot use, so the count is compared with the
            // length: "10s" reads as 10 with 2 of 3 characters used and is refused.
            value = std::stod(text, &used);
            if (used != text.size())
                return fmt::format("\"{}\" is not a number", text);
        } catch (const std::out_of_range&) {
            // The text is a number, but one a double cannot hold, so it gets the range message and
            // not the "not a number" one.
            return outside;
        } catch (const std::invalid_argument&) {
            return fmt::format("\"{}\" is not a number", text);
        }
        // stod also accepts "inf" and "nan", hence the separate test for a finite value below. For
        // (0, 86400], "0" is refused and "86400" passes.
        const bool aboveLow = lowOpen ? value > low : value >= low;
        return std::isfinite(value) && aboveLow && value <= high ? std::string() : outside;
    };
    return CLI::Validator(check, fmt::format("NUMBER in {}{}, {}]", lowOpen ? "(" : "[", low, high));
}

// Everything the program printed must have reached standard output: a trace cut short by a full disk or a
// closed pipe is a failed run, not a quiet success.
int finish(int code) {
    // fflush forces out what is still buffered, so that a failure shows now; ferror catches a
    // write that failed earlier, as the stream's error flag stays set.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    std::fprintf(stderr, "stealth: cannot write to standard output: %s\n", std::strerror(errno));
    // A code that already tells of a failure is kept; only 0 turns into 1.
    return code == 0 ? 1 : code;
}

int validate(const std::string& path) {
    // Registration installs the content checkers, so it has to come before the validation.
    app::registerEverything();
    // A path given from the working folder is taken as it is; any other relative one is below the content.
    std::error_code ec;
    // An empty path is passed on as it is and stands for all content. The overload with an error
    // code does not throw; a path that cannot be looked up counts as not being here.
    const bool here = !path.empty() && std::filesystem::exists(path, ec);
    engine::ContentFaults faults =
        engine::Content::validateAll(here ? std::filesystem::absolute(path) : std::filesystem::path(path));
    for (const auto& f : faults)
        std::printf("%s\n", f.text().c_str());
    if (faults.empty())
        std::printf("content is valid\n");
    return faults.empty() ? 0 : 1;
}

// "WxH", each 1..16384; false for anything else.
bool parseWindowSize(const std::string& text, app::WindowSettings& out) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches whatever follows the height: "1280x720" gives 2 conversions, "1280x720p"
    // gives 3 and is refused. out is written only after the checks, so a refused text leaves the
    // caller's size alone.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    out.width = w;
    out.height = h;
    return true;
}

struct WindowFlags {
    app::WindowSettings window;
    // The seconds variable holds 30 even when the option is missing, so this flag is what tells a
    // wish of the user from the default.
    bool secondsGiven = false;
    std::string screenshot, record;
};

bool hasDisplay() {
    // The presence of a variable is enough here. Opening the window can still fail later, and play
    // then falls back to headless.
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Tries a window first unless headless is asked for or there is no display, and otherwise plays
// headless. playWindowed returns an exit code when it ran, and no value, with the reason in why,
// when it could not; only the second case goes on to the headless part. A first scene that fails
// to load ends either mode with 1.
int play(const app::Options& options, bool headless, double seconds, float frameTime,
         const WindowFlags& flags) {
    // This reason stands when the windowed branch is not entered; playWindowed may replace it.
    std::string why = "no display";
    if (!headless && hasDisplay()) {
        engine::Trace::echoTo(stdout);
        app::startProgram(options);
        if (!engine::Scenes::loadFirst()) {
            app::stopProgram();
            return 1;
        }
        app::PlaySettings settings;
        settings.window = flags.window;
        settings.frameTime = frameTime;
        // Without --seconds or a screenshot the setting stays as PlaySettings has it, so the
        // headless default of 30 does not cut a session short. A screenshot is taken at that time,
        // so it needs the value.
        if (flags.secondsGiven || !flags.screenshot.empty())
            settings.seconds = seconds;
        settings.screenshot = flags.screenshot;
        settings.record = flags.record;
        settings.seed = options.seed;
        if (std::optional<int> code = app::playWindowed(settings, why)) {
            app::stopProgram();
            return *code;
        }
        app::stopProgram();
        // The program is started a second time below. The reset clears what the failed try left in
        // the engine, so the headless run begins afresh.
        engine::Reset::all();
    }
    // A request for a screenshot ends here with an error, since the headless run below draws
    // nothing to capture.
    if (!flags.screenshot.empty()) {
        std::fprintf(stderr, "stealth: a screenshot needs a window: %s\n", why.c_str());
        return 1;
    }
    if (!headless)
        std::fprintf(stderr, "stealth: %s; playing headless for %g s of game time\n", why.c_str(), seconds);
    engine::Trace::echoTo(stdout);
    engine::Trace::setCapacity(0);
    app::startProgram(options);
    bool ok = engine::Scenes::loadFirst();
    if (ok)
        engine::World::get().advance(seconds, frameTime);
    // Reached after a failed load too, so the stores are closed either way.
    app::stopProgram();
    return ok ? 0 : 1;
}

// A null windowed asks for a headless run. The result is 0 only when the file could be read and
// the scenario passed.
int runScenario(const app::Options& options, const std::string& file, const WindowFlags* windowed) {
    // Registered before the file is read, so that the step kinds exist by then; the call inside
    // startProgram then returns at once.
    app::registerEverything();
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(std::filesystem::absolute(file), faults);
    // Faults go to standard error, which keeps them out of the trace on standard output. They do
    // not end the run by themselves; missing settings do.
    for (const auto& f : faults)
        std::fprintf(stderr, "%s\n", f.text().c_str());
    if (!settings)
        return 1;
    // A seed in the scenario wins over --seed. It has to be in place before startProgram, which
    // seeds the random source.
    app::Options opts = options;
    if (settings->seed)
        opts.seed = *settings->seed;
    engine::Trace::echoTo(stdout);
    engine::Trace::setCapacity(0);
    app::startProgram(opts);
    bool ok = false;
    if (windowed) {
        std::string why;
        // There are three outcomes: no value means that no window could be had and the scenario
        // has yet to run, while true and false are its result. A false must not lead to a second
        // run, so the test below is on the optional and not on its value.
        std::optional<bool> ran = app::runWithWindow(
            windowed->window, [&] { return engine::Scenario::run(*settings); }, why);
        if (!ran) {
            std::fprintf(stderr, "stealth: %s; running headless\n", why.c_str());
            ok = engine::Scenario::run(*settings);
        } else {
            ok = *ran;
        }
    } else {
        ok = engine::Scenario::run(*settings);
    }
    app::stopProgram();
    return ok ? 0 : 1;
}

int printAnalytics(const app::Options& options) {
    // The same choice of folder as in startProgram, so this reads what an ordinary game has
    // stored. The program itself is not started for it.
    const auto dataDir = options.dataDir.empty() ? engine::Prefs::defaultDataDir() : options.dataDir;
    analytics::StoreReading reading = analytics::Analytics::readStore(dataDir);
    if (!reading.ok) {
        std::fprintf(stderr, "stealth: %s\n", reading.error.c_str());
        return 1;
    }
    for (const auto& event : reading.events)
        std::printf("%s\n", analytics::describe(event).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Error lines (a damaged preference file, a data folder that cannot be opened) show from the start.
    engine::Log::echoToStderr(true);
    CLI::App cli{"stealth: a first-person stealth game"};
    // Exactly one subcommand must be given; otherwise parse throws and the program returns 2.
    cli.require_subcommand(1);
    cli.fallthrough(); // global options may follow the subcommand
    app::Options options;
    std::string dataDir, contentDir;
    cli.add_option("--data-dir", dataDir,
                   "where saved data lives (default: the user's data directory; a scenario run without it "
                   "keeps its data in memory)");
    cli.add_option("--content", contentDir, "the content folder");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_flag("--offline", options.offline, "play as if the network were unreachable");
    // Checked with the parser that startProgram uses. Without the check an unreadable time would
    // quietly become the default start there.
    cli.add_option("--clock", options.clock, "headless local date-time to start from, YYYY-MM-DDTHH:MM:SS")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return engine::WallClock::parse(text) ? std::string()
                                                      : std::string("takes a date-time YYYY-MM-DDTHH:MM:SS");
            },
            "DATETIME"));
    std::string adsMode;
    cli.add_option("--ads", adsMode, "how the simulated ad network serves: fill, nofill or flaky")
        ->check(CLI::IsMember({"fill", "nofill", "flaky"}));

    auto* playCmd = cli.add_subcommand("play", "play the game");
    bool headless = false;
    double seconds = 30;
    float frameTime = 1.0f / 60.0f;
    playCmd->add_flag("--headless", headless,
                      "no window and no input: the game runs on its own, the trace on standard output");
    playCmd->add_option("--seconds", seconds, "game time to run headless, in (0, 86400]")
        ->check(finiteWithin(0, maxSeconds, true));
    playCmd->add_option("--frame-time", frameTime, "seconds per frame headless, in [0.001, 1]")
        ->check(finiteWithin(minFrameTime, maxFrameTime, false));
    WindowFlags windowFlags;
    const CLI::Validator windowSize(
        [](std::string& text) {
            // The size read here is thrown away; the text is parsed again after the command line
            // has been accepted.
            app::WindowSettings s;
            return parseWindowSize(text, s) ? std::string() : std::string("takes WxH, each 1 to 16384");
        },
        "WxH");
    std::string windowSizeText;
    playCmd->add_option("--window", windowSizeText, "window size (default 1280x720)")->check(windowSize);
    playCmd->add_option("--screenshot", windowFlags.screenshot,
                        "write the window's image at --seconds, then exit");
    playCmd->add_option("--record", windowFlags.record, "write the session's input as a scenario");

    auto* runCmd = cli.add_subcommand("run", "run a scenario headless and print its trace");
    std::string scenario;
    runCmd->add_option("scenario", scenario, "scenario file")->required();
    std::string runWindowText;
    runCmd
        ->add_option("--window", runWindowText, "run it in a window of this size (WxH), drawing every frame")
        ->check(windowSize);

    auto* validateCmd = cli.add_subcommand("validate", "check content files and print every fault");
    std::string validatePath;
    validateCmd->add_option(
        "path", validatePath,
        "a file or folder, from the working folder or below the content (default: all content)");

    auto* analyticsCmd =
        cli.add_subcommand("analytics", "print the analytics events stored in the data directory");

    try {
        // Both help classes derive from ParseError in CLI11, so they must be caught first.
        // Otherwise a request for help would be printed as an error and return 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "stealth: %s\n", e.what());
        return 2;
    }
    options.dataDir = dataDir;
    // Content paths are resolved against the root, so the root itself must not be relative.
    if (!contentDir.empty())
        options.contentDir = std::filesystem::absolute(contentDir);
    // startProgram sets the root as well, but validate does not call it, and runScenario reads its
    // file before calling it.
    if (!options.contentDir.empty())
        engine::Content::setRoot(options.contentDir);
    // Dereferenced without a test because IsMember has let through just the three names above; a
    // name added there must be known to parseOverride too.
    if (!adsMode.empty())
        options.ads = *ads::parseOverride(adsMode);

    if (*analyticsCmd)
        return finish(printAnalytics(options));
    if (*validateCmd)
        return finish(validate(validatePath));
    if (*playCmd) {
        // The result can be ignored: a given text has passed the validator, and an empty one fails
        // and leaves the default size.
        parseWindowSize(windowSizeText, windowFlags.window);
        windowFlags.secondsGiven = playCmd->count("--seconds") > 0;
        return finish(play(options, headless, seconds, frameTime, windowFlags));
    }
    if (*runCmd) {
        // A scenario repeats exactly whatever ran before: without a folder of its own it saves nothing.
        options.memoryStore = dataDir.empty();
        WindowFlags runWindow;
        parseWindowSize(runWindowText, runWindow.window);
        return finish(runScenario(options, scenario, runWindowText.empty() ? nullptr : &runWindow));
    }
    // A subcommand is required and each one returns above, so this only completes the function.
    return 2;
}
