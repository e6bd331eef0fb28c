/*
 * Drives the ad network frame by frame and checks which reports it raises, in what order and at
 * what time. The fixture registers a recording handler for the events each format raises, and
 * step() moves engine time on and then calls AdNetwork::update(), which delivers the reports.
 * Requests take effect between frames, so the tests make a request, step, and compare what was
 * recorded. The network, the clock, the trace and the random numbers are reached through static
 * functions, so settings must be in place before the requests that depend on them.
 */
#include "platform/ads/AdNetwork.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <array>
#include <atomic>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

namespace ads {
namespace {

// A quarter is exact in binary, so sums of frames are exact too and elapsed times can be compared
// with ==.
constexpr float frame = 0.25f;

// SetUp walks this table, so an event left out of it would get no handler and never show up in
// seen.
constexpr std::array<std::pair<AdEvent, std::string_view>, 10> eventNames{{
    {AdEvent::Loaded, "Loaded"},
    {AdEvent::LoadFailed, "LoadFailed"},
    {AdEvent::Displayed, "Displayed"},
    {AdEvent::DisplayFailed, "DisplayFailed"},
    {AdEvent::Clicked, "Clicked"},
    {AdEvent::Hidden, "Hidden"},
    {AdEvent::RevenuePaid, "RevenuePaid"},
    {AdEvent::RewardReceived, "RewardReceived"},
    {AdEvent::Expanded, "Expanded"},
    {AdEvent::Collapsed, "Collapsed"},
}};

// Listens to every report and keeps it as "<event> <format> <unit>".
class AdNetworkTest : public testing::Test {
protected:
    // One handler fills the three lists together. take() empties seen and callbacks, so their
    // indices keep matching, while threads goes on growing for the whole test.
    std::vector<std::string> seen;
    std::vector<AdCallback> callbacks;
    std::vector<std::thread::id> threads;

    void SetUp() override {
        // Registers just the pairs the format raises, because addHandler ends the program on any
        // other pair.
        for (AdFormat format : {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial,
                                AdFormat::Rewarded, AdFormat::AppOpen})
            for (const auto& [event, name] : eventNames)
                if (formatRaises(format, event))
                    AdNetwork::addHandler(format, event, [this, name = name](const AdCallback& c) {
                        seen.push_back(fmt::format("{} {} {}", name, formatName(c.format), c.unitId));
                        callbacks.push_back(c);
                        threads.push_back(std::this_thread::get_id());
                    });
    }

    // Turns seconds into whole frames, rounded to the nearest: step(0.75) runs 3 frames,
    // step(10.0) runs 40. The clock moves before the update, so each update sees the new time.
    static void step(double seconds) {
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) {
            engine::Time::beginFrame(frame);
            AdNetwork::update();
        }
    }

    // Starts the network and runs one frame, since a load made before initialisation has completed
    // fails.
    static void initialize() {
        AdNetwork::initialize();
        step(frame);
    }

    // Hands over the reports so far and starts afresh, so the next check sees only what came
    // after. Indices into callbacks count from the last call.
    std::vector<std::string> take() {
        callbacks.clear();
        return std::exchange(seen, {});
    }

    // The "ad" trace lines without their time stamps.
    static std::vector<std::string> adTrace() {
        std::vector<std::string> texts;
        // Keeps what follows the first " ad ", four characters long, so that the comparison does
        // not depend on the time.
        for (const auto& line : engine::Trace::find("ad"))
            texts.push_back(line.substr(line.find(" ad ") + 4));
        return texts;
    }

    // Both values are in seconds of engine time; the other fields keep their defaults.
    static AdUnitSettings settings(double latency, double duration) {
        AdUnitSettings s;
        s.loadLatency = latency;
        s.displayDuration = duration;
        return s;
    }
};

using Strings = std::vector<std::string>;

TEST_F(AdNetworkTest, InitialisationReportsOnceOnALaterUpdateAndLoadsBeforeItFail) {
    int initialised = 0;
    AdNetwork::setInitializedHandler([&] { ++initialised; });
    AdNetwork::setInitializeLatency(1.0);

    // The network is not initialised yet, so this load fails, but the failure waits for the next
    // update.
    AdNetwork::load(AdFormat::Interstitial, "inter");
    EXPECT_TRUE(seen.empty()) << "reports never run inside the call that causes them";
    step(frame);
    ASSERT_EQ(take(), Strings{"LoadFailed interstitial inter"});

    AdNetwork::initialize();
    // The second call must change nothing: the trace below holds a single "initialize".
    AdNetwork::initialize();
    // Three frames make 0.75 of the 1.0 second latency; the fourth frame reaches it and brings the
    // report.
    step(0.75);
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(AdNetwork::isInitialized());
    step(frame);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(AdNetwork::isInitialized());
    step(1.0);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(adTrace(), (Strings{"load interstitial inter", "load-failed interstitial inter 1001",
                                  "initialize", "initialized"}));
}

TEST_F(AdNetworkTest, RewardedAdPaysOnceAtItsEndOnUnscaledTime) {
    // One second to load and ten on screen, both checked to the frame below.
    AdUnitSettings s = settings(1.0, 10.0);
    s.revenue = 0.5;
    s.networkName = "net-a";
    s.placement = "Rewarded Video";
    AdNetwork::configureUnit("rw", s);
    initialize();
    // Drops the lines of the initialisation, so the trace compared at the end begins with the
    // first load.
    engine::Trace::clear();

    AdNetwork::load(AdFormat::Rewarded, "rw");
    AdNetwork::load(AdFormat::Rewarded, "rw"); // already loading: no second request
    step(0.75);
    EXPECT_FALSE(AdNetwork::isReady(AdFormat::Rewarded, "rw"));
    step(frame);
    ASSERT_TRUE(AdNetwork::isReady(AdFormat::Rewarded, "rw"));
    ASSERT_EQ(callbacks.size(), 1u);
    // Refers into callbacks, so it must not be used after the take() below empties that list.
    const AdInfo& info = callbacks[0].info;
    EXPECT_EQ(info.networkName, "net-a");
    EXPECT_EQ(info.adUnitIdentifier, "rw");
    EXPECT_EQ(info.networkPlacement, "rw");
    EXPECT_EQ(info.placement, "Rewarded Video");
    EXPECT_EQ(info.adFormat, "rewarded");
    EXPECT_DOUBLE_EQ(info.revenue, 0.5);
    EXPECT_FALSE(info.creativeIdentifier.empty());
    take();

    // The state changes within the call: the ad is no longer ready and counts as showing before
    // any update. Only the reports wait for the next frame.
    AdNetwork::show(AdFormat::Rewarded, "rw");
    EXPECT_FALSE(AdNetwork::isReady(AdFormat::Rewarded, "rw"));
    EXPECT_TRUE(AdNetwork::isShowing(AdFormat::Rewarded, "rw"));
    // With game time stopped, the ad can end only if its duration counts on unscaled time.
    engine::Time::setTimeScale(0); // the game freezes while the ad is on screen
    step(frame);
    EXPECT_EQ(seen, (Strings{"Displayed rewarded rw", "RevenuePaid rewarded rw"}));
    // Copied because take() clears the callbacks; the reward must later carry the same impression
    // number.
    std::uint64_t impression = callbacks.at(0).impression;
    EXPECT_NE(impression, 0u);
    take();

    // The ad was displayed one frame after the request, and its ten seconds run from there. 9.75
    // seconds are 39 frames and bring nothing; the 40th brings the reward and then the end.
    step(9.75);
    EXPECT_TRUE(seen.empty());
    step(frame);
    ASSERT_EQ(seen, (Strings{"RewardReceived rewarded rw", "Hidden rewarded rw"}));
    EXPECT_EQ(callbacks[0].impression, impression);
    EXPECT_EQ(callbacks[0].reward.label, "reward");
    EXPECT_EQ(callbacks[0].reward.amount, 1);
    take();

    // The ad is already hidden, so closing it must add neither a report nor a trace line, and no
    // second reward may follow.
    AdNetwork::close(AdFormat::Rewarded, "rw");
    step(20.0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(AdNetwork::isShowing(AdFormat::Rewarded, "rw"));
    EXPECT_EQ(adTrace(), (Strings{"load rewarded rw", "loaded rewarded rw net-a", "show rewarded rw",
                                  "displayed rewarded rw", "revenue rewarded rw net-a 0.5",
                                  "reward rewarded rw reward 1", "hidden rewarded rw"}));
}

TEST_F(AdNetworkTest, FullScreenAdsEndAsThePlayerWatchesThem) {
    // One way for a full-screen ad to end, with the reports it must raise in order and the time at
    // which it goes.
    struct Case {
        const char* name;
        AdFormat format;
        bool watchToEnd;
        double playerActsAt; // < 0: the player does nothing
        bool playerCloses;   // else clicks
        Strings reports;
        // With a duration of 4 seconds, a full view ends at 0.25 + 4 = 4.25 and one left at half
        // time at 0.25 + 2 = 2.25. A close at 1.0 is reported by the next update, at 1.25, while a
        // click does not shorten the ad.
        double hiddenAfter; // from the show request, made between frames: displayed at the next update
    };
    const std::vector<Case> cases{
        {"watched rewarded",
         AdFormat::Rewarded,
         true,
         -1,
         false,
         {"Displayed", "RevenuePaid", "RewardReceived", "Hidden"},
         4.25},
        {"rewarded left at half time",
         AdFormat::Rewarded,
         false,
         -1,
         false,
         {"Displayed", "RevenuePaid", "Hidden"},
         2.25},
        {"rewarded closed by the player",
         AdFormat::Rewarded,
         true,
         1.0,
         true,
         {"Displayed", "RevenuePaid", "Hidden"},
         1.25},
        {"interstitial",
         AdFormat::Interstitial,
         true,
         -1,
         false,
         {"Displayed", "RevenuePaid", "Hidden"},
         4.25},
        {"clicked app-open",
         AdFormat::AppOpen,
         true,
         1.0,
         false,
         {"Displayed", "RevenuePaid", "Clicked", "Hidden"},
         4.25},
    };
    // Without latency each ad is ready after a single frame.
    AdUnitSettings s = settings(0, 4.0);
    initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.watchToEnd = c.watchToEnd;
        AdNetwork::configureUnit(c.name, s);
        AdNetwork::load(c.format, c.name);
        step(frame);
        ASSERT_TRUE(AdNetwork::isReady(c.format, c.name));
        take();

        AdNetwork::show(c.format, c.name);
        // Read before the first frame of the ad, so elapsed is 0.25 at the update that displays
        // it.
        double shownAt = engine::Time::unscaledTime();
        double hiddenAt = -1;
        // At most 40 frames, or 10 seconds. If the ad never hides, hiddenAt stays -1 and the
        // comparison below fails instead of the loop running on.
        for (int i = 0; i < 40 && hiddenAt < 0; ++i) {
            step(frame);
            double elapsed = engine::Time::unscaledTime() - shownAt;
            // Exact equality works because the times are sums of quarter seconds; playerActsAt has
            // to be a multiple of the frame or the player would never act.
            if (c.playerActsAt >= 0 && elapsed == c.playerActsAt) {
                if (c.playerCloses) {
                    AdNetwork::close(c.format, c.name);
                    // Closing twice before the update must still give one "Hidden".
                    AdNetwork::close(c.format, c.name);
                } else {
                    AdNetwork::click(c.format, c.name);
                }
            }
            if (!seen.empty() && seen.back().starts_with("Hidden"))
                hiddenAt = elapsed;
        }
        // Only the event word is compared, as format and unit are the same throughout a case.
        Strings names;
        for (const auto& text : seen)
            names.push_back(text.substr(0, text.find(' ')));
        EXPECT_EQ(names, c.reports);
        EXPECT_DOUBLE_EQ(hiddenAt, c.hiddenAfter);
        // Twice the ad's duration, enough for a late reward or a second "Hidden" to appear.
        step(8.0);
        EXPECT_EQ(seen.size(), c.reports.size()) << "nothing more after the ad is hidden";
        EXPECT_FALSE(AdNetwork::isShowing(c.format, c.name));
    }
}

TEST_F(AdNetworkTest, OverrideDecidesFillAndSeededRunsRepeat) {
    // Plays 40 rounds of load and show and writes one letter for each: 'F' for a fill, '-' for
    // none. Seeding at the start makes the random draws repeat from run to run.
    auto outcomes = [this](AdOverride mode, std::uint64_t seed) {
        engine::Random::seed(seed);
        AdNetwork::setOverride(mode);
        std::string result;
        for (int i = 0; i < 40; ++i) {
            AdNetwork::load(AdFormat::Interstitial, "inter");
            step(1.0);
            result += AdNetwork::isReady(AdFormat::Interstitial, "inter") ? 'F' : '-';
            if (AdNetwork::isReady(AdFormat::Interstitial, "inter")) {
                // Showing uses the ad up; otherwise it would stay ready and the next round would
                // read the old fill.
                AdNetwork::show(AdFormat::Interstitial, "inter");
                step(6.0);
            }
        }
        take();
        return result;
    };
    AdUnitSettings content;
    content.fillRate = 0.3;
    AdNetwork::configureUnit("inter", content);
    initialize();

    EXPECT_EQ(outcomes(AdOverride::Fill, 1), std::string(40, 'F'));
    EXPECT_EQ(outcomes(AdOverride::NoFill, 1), std::string(40, '-'));
    std::string flaky = outcomes(AdOverride::Flaky, 5);
    // Asks for at least one fill and one miss, not for a fixed pattern, so the test does not
    // depend on the exact random sequence.
    EXPECT_NE(flaky.find('F'), std::string::npos);
    EXPECT_NE(flaky.find('-'), std::string::npos);
    EXPECT_EQ(outcomes(AdOverride::Flaky, 5), flaky);
    // The override shows in the settings handed out but leaves the configured ones alone: with
    // None the 0.3 is back.
    EXPECT_EQ(AdNetwork::settingsFor("inter").fillRate, 0.5);
    AdNetwork::setOverride(AdOverride::None);
    EXPECT_EQ(AdNetwork::settingsFor("inter").fillRate, 0.3);
    auto noFills = std::size_t(std::count(flaky.begin(), flaky.end(), '-'));
    // The trace runs over all four calls. NoFill adds 40 failures, Fill none, and the two equal
    // flaky runs add noFills each; with 18 misses that would be 40 + 2 * 18 = 76.
    EXPECT_EQ(engine::Trace::find("ad", "load-failed interstitial inter 204").size(), 40 + 2 * noFills);
}

TEST_F(AdNetworkTest, ShowFailsWhenNotReadyWhenTheAdBreaksAndWhileAnotherIsOnScreen) {
    AdUnitSettings broken = settings(0, 4.0);
    // Every display of this unit fails, though it still loads normally.
    broken.displayFailureRate = 1;
    AdNetwork::configureUnit("broken", broken);
    AdNetwork::setDefaultSettings(settings(0, 4.0));
    initialize();

    // Even an immediate refusal is not reported inside the call; it comes with the next update.
    AdNetwork::show(AdFormat::Rewarded, "never-loaded");
    EXPECT_TRUE(seen.empty());
    step(frame);
    EXPECT_EQ(seen, Strings{"DisplayFailed rewarded never-loaded"});
    EXPECT_EQ(callbacks.at(0).error.code, AdErrorCode::NotReady);
    EXPECT_EQ(engine::Trace::find("ad", "display-failed rewarded never-loaded 1002").size(), 1u);
    take();

    AdNetwork::load(AdFormat::Interstitial, "broken");
    step(frame);
    AdNetwork::show(AdFormat::Interstitial, "broken");
    step(frame);
    ASSERT_EQ(callbacks.back().event, AdEvent::DisplayFailed);
    EXPECT_EQ(callbacks.back().error.code, AdErrorCode::DisplayFailed);
    EXPECT_FALSE(AdNetwork::isReady(AdFormat::Interstitial, "broken")) << "a failed display uses the ad up";

    AdNetwork::load(AdFormat::Interstitial, "a");
    AdNetwork::load(AdFormat::AppOpen, "b");
    step(frame);
    take();
    AdNetwork::show(AdFormat::Interstitial, "a");
    // Asked for before any update, yet "a" already holds the screen. The refusal of "b" is
    // reported ahead of the display of "a", which is why callbacks.at(0) below is the failure.
    AdNetwork::show(AdFormat::AppOpen, "b");
    step(frame);
    EXPECT_EQ(seen, (Strings{"DisplayFailed app-open b", "Displayed interstitial a",
                             "RevenuePaid interstitial a"}));
    EXPECT_EQ(callbacks.at(0).error.code, AdErrorCode::AlreadyShowing);
    EXPECT_TRUE(AdNetwork::isReady(AdFormat::AppOpen, "b")) << "the refused ad stays loaded";
}

TEST_F(AdNetworkTest, ViewsLoadShowCountImpressionsAndGoAway) {
    AdNetwork::setDefaultSettings(settings(0.5, 4.0));
    AdUnitSettings empty = settings(0.5, 4.0);
    // No load of this unit fills until it is configured anew further down.
    empty.fillRate = 0;
    AdNetwork::configureUnit("empty", empty);
    initialize();
    engine::Trace::clear();

    // Creating a view also starts its load, but the view stays off screen until it is shown.
    AdNetwork::createBanner("ban", AdViewPosition::BottomCenter);
    AdNetwork::setBannerBackgroundColour("ban", {0, 0, 0, 1});
    step(0.5);
    EXPECT_EQ(take(), Strings{"Loaded banner ban"});
    EXPECT_FALSE(AdNetwork::isVisible(AdFormat::Banner, "ban"));
    auto view = AdNetwork::viewState(AdFormat::Banner, "ban");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->position, AdViewPosition::BottomCenter);
    EXPECT_EQ(view->background, glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(view->loaded);
    EXPECT_FALSE(view->shown);
    AdNetwork::showBanner("ban");
    // Showing a visible banner again must not count a second impression or add a trace line.
    AdNetwork::showBanner("ban");
    EXPECT_TRUE(AdNetwork::isVisible(AdFormat::Banner, "ban"));
    step(frame);
    EXPECT_EQ(take(), (Strings{"Displayed banner ban", "RevenuePaid banner ban"}));
    AdNetwork::destroyBanner("ban");
    // A destroyed banner is gone, so this must do nothing.
    AdNetwork::showBanner("ban");
    AdNetwork::createBanner("gone", AdViewPosition::TopCenter);
    AdNetwork::destroyBanner("gone"); // before its load completes
    // Twice the load latency, so the load of "gone" would have reported by now if destroying the
    // view had not dropped it.
    step(1.0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(AdNetwork::isVisible(AdFormat::Banner, "ban"));
    EXPECT_FALSE(AdNetwork::viewState(AdFormat::Banner, "ban"));

    AdNetwork::createMediumRectangle("big", AdViewPosition::Centered);
    AdNetwork::showMediumRectangle("big"); // before it has loaded: counted on load
    // The view has not loaded yet, so this click raises nothing; the same holds for the click on
    // the hidden view below.
    AdNetwork::click(AdFormat::MediumRectangle, "big");
    step(0.5);
    EXPECT_EQ(take(), (Strings{"Loaded mrec big", "Displayed mrec big", "RevenuePaid mrec big"}));
    AdNetwork::hideMediumRectangle("big");
    AdNetwork::click(AdFormat::MediumRectangle, "big");
    step(frame);
    EXPECT_TRUE(seen.empty());
    // Showing it again after hiding counts a new impression and pays again, without a new load.
    AdNetwork::showMediumRectangle("big");
    AdNetwork::click(AdFormat::MediumRectangle, "big");
    step(frame);
    EXPECT_EQ(take(), (Strings{"Displayed mrec big", "RevenuePaid mrec big", "Clicked mrec big",
                               "Expanded mrec big", "Collapsed mrec big"}));

    AdNetwork::createMediumRectangle("empty", AdViewPosition::TopRight);
    step(0.5);
    EXPECT_EQ(take(), Strings{"LoadFailed mrec empty"});
    // The failed view can be created again under the same name, and the new load follows the new
    // settings.
    AdNetwork::configureUnit("empty", settings(0.5, 4.0));
    AdNetwork::createMediumRectangle("empty", AdViewPosition::TopRight);
    step(0.5);
    EXPECT_EQ(take(), Strings{"Loaded mrec empty"});

    // Requests without effect leave no line: the repeated show, the show after destroying and the
    // two clicks without a visible ad are all absent.
    EXPECT_EQ(adTrace(), (Strings{"create banner ban BottomCenter",
                                  "background banner ban 0 0 0 1",
                                  "loaded banner ban simnet",
                                  "show banner ban",
                                  "displayed banner ban",
                                  "revenue banner ban simnet 0.01",
                                  "destroy banner ban",
                                  "create banner gone TopCenter",
                                  "destroy banner gone",
                                  "create mrec big Centered",
                                  "show mrec big",
                                  "loaded mrec big simnet",
                                  "displayed mrec big",
                                  "revenue mrec big simnet 0.01",
                                  "hide mrec big",
                                  "show mrec big",
                                  "displayed mrec big",
                                  "revenue mrec big simnet 0.01",
                                  "clicked mrec big",
                                  "expanded mrec big",
                                  "collapsed mrec big",
                                  "create mrec empty TopRight",
                                  "load-failed mrec empty 204",
                                  "create mrec empty TopRight",
                                  "loaded mrec empty simnet"}));
}

TEST_F(AdNetworkTest, HandlersRunInOrderAndMayChangeTheListOrRequestMore) {
    AdNetwork::setDefaultSettings(settings(0, 4.0));
    initialize();
    Strings order;
    // Declared before the first handler because that one captures it by reference; its value is
    // set when the second handler is added, before any report is delivered.
    HandlerId second = 0;
    AdNetwork::addHandler(AdFormat::Rewarded, AdEvent::Loaded, [&](const AdCallback& c) {
        order.push_back("first " + c.unitId);
        AdNetwork::removeHandler(second);
        // There is no latency, but the load must still wait for a later update, so a handler never
        // causes a report within a report.
        AdNetwork::load(AdFormat::Interstitial, "from-handler");
    });
    second = AdNetwork::addHandler(AdFormat::Rewarded, AdEvent::Loaded,
                                   [&](const AdCallback& c) { order.push_back("second " + c.unitId); });
    AdNetwork::load(AdFormat::Rewarded, "rw");
    step(frame);
    EXPECT_EQ(order, Strings{"first rw"}) << "a handler removed during delivery is not called";
    // The fixture's own handler was added first and is not affected by the removal.
    EXPECT_EQ(take(), Strings{"Loaded rewarded rw"}) << "the load asked for from a handler completes later";
    step(frame);
    EXPECT_EQ(take(), Strings{"Loaded interstitial from-handler"});
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(AdNetworkTest, RequestsFromAnotherThreadReportOnTheMainThread) {
    AdNetwork::setDefaultSettings(settings(0.5, 1.0));
    initialize();
    engine::Trace::clear();
    // Joined at once, so both requests are complete before the main thread runs its next update.
    std::thread([] {
        AdNetwork::load(AdFormat::Rewarded, "rw");
        AdNetwork::createBanner("ban", AdViewPosition::BottomCenter);
    }).join();
    EXPECT_TRUE(engine::Trace::find("ad").empty())
        << "another thread's requests are traced by the next update";
    step(frame);
    EXPECT_EQ(adTrace(), (Strings{"load rewarded rw", "create banner ban BottomCenter"}));
    EXPECT_TRUE(seen.empty()) << "latency counts from the update that took the request";
    step(0.5);
    EXPECT_EQ(take(), (Strings{"Loaded rewarded rw", "Loaded banner ban"}));

    // The flags order the two threads: the main thread takes no step until the player has seen the
    // ad, as it might otherwise end unnoticed.
    std::atomic<bool> sawIt = false;
    std::atomic<bool> done = false;
    std::thread player([&] {
        // Waits for show() on the main thread, whose effect is visible here without an update.
        while (!AdNetwork::isShowing(AdFormat::Rewarded, "rw"))
            std::this_thread::yield();
        sawIt = true;
        for (int clicks = 0; AdNetwork::isShowing(AdFormat::Rewarded, "rw"); ++clicks) {
            // Limits the clicks to 50, however many rounds the loop makes while the ad is on
            // screen.
            if (clicks < 50)
                AdNetwork::click(AdFormat::Banner, "ban");
            // Names another unit, so it must not end the ad on "rw"; the reward counted below
            // shows that it ran to its end.
            AdNetwork::close(AdFormat::Rewarded, "elsewhere");
            std::this_thread::yield();
        }
        done = true;
    });
    AdNetwork::show(AdFormat::Rewarded, "rw");
    while (!sawIt)
        std::this_thread::yield();
    // The ad ends only as engine time moves on, so the main thread has to keep stepping. Joining
    // first would leave the player waiting for ever.
    while (!done)
        step(frame);
    player.join();
    // One more update takes in what the player asked for after the last step.
    step(frame);
    // take() leaves threads alone, so this covers every report of the test.
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "RewardReceived rewarded rw"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Hidden rewarded rw"), 1);
}

// Breaking these rules ends the program with a message. EXPECT_DEATH runs each call in a child
// process and searches its error output for the text, so the test itself goes on. Banners are
// refused by load because their loading starts with createBanner.
TEST(AdNetworkContract, HandlersOnlyForEventsTheFormatRaises) {
    EXPECT_DEATH(AdNetwork::addHandler(AdFormat::Interstitial, AdEvent::RewardReceived, {}), "never raises");
    EXPECT_DEATH(AdNetwork::load(AdFormat::Banner, "ban"), "full-screen");
}

} // namespace
} // namespace ads
