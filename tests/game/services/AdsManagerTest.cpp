/*
 * Runs an AdsManager against a simulated ad network and judges it by the trace: "ad" lines come
 * from the network, "ads" lines from the manager's own retries and grants, "analytics" lines from
 * the events sent. A test calls start() to write the configuration and load the scene, then run()
 * to advance time in 0.05 s frames; the network is not initialised until the first of them. By
 * default a unit loads in 1 s and stays on screen for 2 s, so run(1.5) leaves ads ready and run(3)
 * outlasts a show. The tests cover loading, shared backoff, reward grants, the image overlay and
 * duplicate managers.
 */
#include "AdsTestContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/AdsEventSystem.h"
#include "game/services/AnalyticsEventCall.h"
#include "game/services/ImageInterstitalAD.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"

#include <algorithm>

namespace {

using ads::AdFormat;
using ads::AdNetwork;

class AdsManagerTest : public AdsTestContent {};

// A Units table where `unit` has `settings` and the other full-screen units never finish loading within
// a test, so that they neither fail nor reset the shared counter.
std::string unitsWith(const std::string& unit, const std::string& settings) {
    // Doubled braces are literal in fmt, so "image" with {"fillRate": 0} gives {"image":
    // {"fillRate": 0} with the outer brace still open. The return statement closes it after the
    // quiet units are appended.
    std::string table = fmt::format(R"({{"{}": {})", unit, settings);
    for (const char* quiet : {"image", "video", "rewarded", "cp-inter"})
        if (unit != quiet)
            table += fmt::format(R"(, "{}": {{"loadLatency": 1000}})", quiet);
    return table + "}";
}

// With an InitializeLatency of 0 the network answers in the first frame, and the manager requests
// all its ads in that same frame. Loads take 1 s, so no result can be mixed in with the requests,
// and comparing whole lists pins both the order and the absence of extra lines.
TEST_F(AdsManagerTest, InitialisesThenPreparesEveryKindInOrder) {
    start();
    EXPECT_EQ(texts("ad"), std::vector<std::string>{"initialize"});
    run(frame);
    EXPECT_EQ(texts("ad"), (std::vector<std::string>{
                               "initialize",
                               "initialized",
                               "load app-open appopen",
                               "load interstitial image",
                               "load interstitial video",
                               "create mrec mrec Centered",
                               "create banner banner BottomCenter",
                               "background banner banner 0 0 0 1",
                               "create mrec mrec-image TopCenter",
                               "load rewarded rewarded",
                               "create mrec cp-mrec BottomLeft",
                               "load interstitial cp-inter",
                           }));
    // No app-open ad was ready: the manager asked for one and says so.
    EXPECT_EQ(
        texts("analytics", "ad ").front(),
        R"(ad {"action":"loaded","adType":"appOpen","adSdkName":"TestMediation","adPlacement":"AppOpen"})");
}

// Pairs a unit id from the configuration with the method name that the manager writes in its retry
// line.
struct RetryCase {
    const char* unit;
    const char* reload;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RetryCase. A failing case is then reported by its unit and not as raw bytes.
void PrintTo(const RetryCase& c, std::ostream* out) {
    *out << c.unit;
}

// The base fixture is a plain testing::Test, so the parameter comes in through WithParamInterface.
// A separate class is needed because TEST_F and TEST_P cannot share one suite.
class FirstFailure : public AdsManagerTest, public testing::WithParamInterface<RetryCase> {};

// The load fails after about 1 s, so 1.5 s sees exactly one failure and a wait still running. The
// reload is due about 3 s in, inside the further 2 s.
TEST_P(FirstFailure, RetriesAfterTwoSeconds) {
    const RetryCase& c = GetParam();
    AdsManager& manager = start(unitsWith(c.unit, R"({"fillRate": 0})"));
    run(1.5);
    EXPECT_EQ(manager.retryAttempt(), 1);
    EXPECT_EQ(texts("ads"), std::vector<std::string>{fmt::format("retry {} 2", c.reload)});
    const auto failed = engine::Trace::find("ad", "load-failed ");
    ASSERT_EQ(failed.size(), 1u);
    run(2.0);
    const auto loads = engine::Trace::find("ad", "load ");
    // The time check skips the first load, which came before the failure. The space before the
    // unit matters too: without it "mrec-image" would also count as "image".
    auto again = std::find_if(loads.begin(), loads.end(), [&](const std::string& line) {
        return line.ends_with(fmt::format(" {}", c.unit)) && timeOf(line) > timeOf(failed[0]);
    });
    ASSERT_NE(again, loads.end());
    // Timers are only looked at once a frame, so the reload may be off by one frame; the extra
    // 1e-6 absorbs rounding in the printed times.
    EXPECT_NEAR(timeOf(*again) - timeOf(failed[0]), 2.0, frame + 1e-6);
}

// The instances are named by their reload method because GoogleTest allows only letters, digits
// and underscores in such names, which rules out the dash in "cp-inter".
INSTANTIATE_TEST_SUITE_P(
    FullScreenKinds, FirstFailure,
    testing::Values(RetryCase{"image", "LoadImageInterstitial"}, RetryCase{"video", "LoadVideoInterstitial"},
                    RetryCase{"rewarded", "LoadRewardedAd"}, RetryCase{"cp-inter", "LoadCPInterstitial"}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.reload); });

// The wait is 2 to the power of the failure count, held at 64: failure 1 waits 2 s, failure 5
// waits 32 s, failure 6 and later 64 s. With 1 s of loading before each failure, they fall near 1,
// 4, 9, 18, 35, 68 and 133 s, then every 65 s.
TEST_F(AdsManagerTest, FailuresInARowDoubleTheWaitUpTo64Seconds) {
    AdsManager& manager = start(unitsWith("image", R"({"fillRate": 0})"));
    run(400);
    const std::vector<std::string> retries = texts("ads", "retry ");
    // At least eight retries are needed for the loop to reach the end of the expected list; any
    // beyond it must also wait 64 s.
    ASSERT_GE(retries.size(), 8u);
    const std::vector<int> expected{2, 4, 8, 16, 32, 64, 64, 64};
    for (std::size_t i = 0; i < retries.size(); ++i)
        EXPECT_EQ(retries[i],
                  fmt::format("retry LoadImageInterstitial {}", i < expected.size() ? expected[i] : 64));
    // The cap applies to the wait and not to the counter, which goes on rising past 6.
    EXPECT_EQ(manager.retryAttempt(), int(retries.size()));

    // Each reload comes its delay after the failure: 1 s of loading, then the wait.
    const auto failures = engine::Trace::find("ad", "load-failed interstitial image");
    const auto loads = engine::Trace::find("ad", "load interstitial image");
    // The counts match only because the run ends during a wait. The last failure comes near 393 s
    // and its reload is due near 457 s; a run that stopped within the 1 s of loading would have
    // one load more than failures.
    ASSERT_EQ(loads.size(), failures.size());
    // Stops one short, since the last failure has no reload yet.
    for (std::size_t i = 0; i + 1 < loads.size(); ++i)
        EXPECT_NEAR(timeOf(loads[i + 1]) - timeOf(failures[i]), i < expected.size() ? expected[i] : 64,
                    frame + 1e-6)
            << "reload " << i + 1;
}

TEST_F(AdsManagerTest, ASuccessfulRewardedLoadResetsTheCounterOfAllFourKinds) {
    // The image fails near 1, 4 and 9 s, which makes three failures by 11 s. The rewarded video
    // then loads near 12 s, while the image is still in its 8 s wait.
    AdsManager& manager = start(R"({"image": {"fillRate": 0}, "rewarded": {"loadLatency": 12},
        "video": {"loadLatency": 1000}, "cp-inter": {"loadLatency": 1000}})");
    run(11);
    EXPECT_EQ(manager.retryAttempt(), 3);
    run(1.5);
    EXPECT_EQ(manager.retryAttempt(), 0);
    run(7);
    // The reset does not cut short the wait already running: the image reloads near 17 s and fails
    // near 18 s. That failure counts as the first again, so the last wait is 2 s and not 16 s.
    EXPECT_EQ(texts("ads", "retry "),
              (std::vector<std::string>{"retry LoadImageInterstitial 2", "retry LoadImageInterstitial 4",
                                        "retry LoadImageInterstitial 8", "retry LoadImageInterstitial 2"}));
}

// A show request without a ready ad is dropped, not queued. The 30 s leave time for reload
// attempts, none of which may lead to a late show.
TEST_F(AdsManagerTest, ShowRewardedAdWithNoAdReadyNeverRunsTheGrant) {
    AdsManager& manager = start(R"({"rewarded": {"fillRate": 0}})");
    run(1.5);
    int granted = 0;
    manager.RewardUser = [&granted] { ++granted; };
    manager.ShowRewardedAd();
    run(30);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(engine::Trace::find("ad", "show rewarded").empty());
    // Not yet paid: the grant waits for an ad that pays out.
    EXPECT_TRUE(manager.RewardUser);
}

// The first show lasts 2 s and the reload 1 s, so 3 s after the request the grant is settled but
// the next ad may not be ready yet; hence the second run(1.5) before isReady is checked.
TEST_F(AdsManagerTest, AGrantRunsOnceWhenItsAdPaysAndTheSlotIsEmptyAfterwards) {
    AdsManager& manager = start();
    run(1.5);
    int granted = 0;
    manager.RewardUser = [&granted] { ++granted; };
    manager.ShowRewardedAd();
    run(3);
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(manager.RewardUser);
    EXPECT_EQ(texts("ads", "grant"), std::vector<std::string>{"grant"});

    // The closed ad loaded again; a second ad shown without a new grant pays nothing more.
    run(1.5);
    ASSERT_TRUE(AdNetwork::isReady(AdFormat::Rewarded, "rewarded"));
    manager.ShowRewardedAd();
    run(3);
    // The network reports two rewards, yet the second finds no grant set and so runs nothing.
    EXPECT_EQ(texts("ad", "reward ").size(), 2u);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(texts("ads", "grant").size(), 1u);
}

// The unit needs 5 s to load, so the first request at 1 s finds nothing. By 6 s the ad is ready
// but has not shown itself; the grant from the first request is still set, and the second request
// pays it.
TEST_F(AdsManagerTest, AGrantSetWhileNoAdWasReadyPaysWithTheNextAd) {
    AdsManager& manager = start(R"({"rewarded": {"loadLatency": 5}})");
    run(1);
    int granted = 0;
    manager.RewardUser = [&granted] { ++granted; };
    manager.ShowRewardedAd();
    run(5);
    EXPECT_EQ(granted, 0);
    manager.ShowRewardedAd();
    run(3);
    EXPECT_EQ(granted, 1);
}

// Calls the handler directly with made-up reports, as the simulated network would not repeat one
// by itself. Impression 7 pays "first"; its repeat must leave "second" unpaid, and impression 8
// then pays it.
TEST_F(AdsManagerTest, ARewardReportedTwiceForOneImpressionGrantsOnce) {
    AdsManager& manager = start();
    run(frame);
    ads::AdCallback report;
    report.format = AdFormat::Rewarded;
    report.event = ads::AdEvent::RewardReceived;
    report.unitId = "rewarded";
    report.impression = 7;
    std::vector<std::string> granted;
    manager.RewardUser = [&granted] { granted.push_back("first"); };
    manager.OnRewardedAdReceivedRewardEvent(report);
    manager.RewardUser = [&granted] { granted.push_back("second"); };
    manager.OnRewardedAdReceivedRewardEvent(report);
    EXPECT_EQ(granted, std::vector<std::string>{"first"});
    report.impression = 8;
    manager.OnRewardedAdReceivedRewardEvent(report);
    EXPECT_EQ(granted, (std::vector<std::string>{"first", "second"}));
    // Another kind's unit is not the rewarded video's.
    manager.RewardUser = [&granted] { granted.push_back("third"); };
    // Impression 9 is new and the format still says Rewarded, so the unit id alone has to turn
    // this report away.
    report.unitId = "image";
    report.impression = 9;
    manager.OnRewardedAdReceivedRewardEvent(report);
    EXPECT_EQ(granted.size(), 2u);
}

TEST_F(AdsManagerTest, TheImageOverlayFreezesTimeAndTheBannerReturnsOnceLoadedAgain) {
    AdsManager& manager = start();
    run(1.5);
    ASSERT_TRUE(AdNetwork::isVisible(AdFormat::Banner, "banner"));
    manager.ShowBigBannerAd();
    ASSERT_TRUE(AdNetwork::isVisible(AdFormat::MediumRectangle, "mrec"));

    manager.ShowBigImageBannerAd();
    ImageInterstitalAD* overlay = manager.imageInterstitalAD();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->entity().activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The two views are treated differently: the banner is destroyed, so it has no view state at
    // all, while the big banner is merely hidden.
    EXPECT_FALSE(AdNetwork::viewState(AdFormat::Banner, "banner"));
    EXPECT_FALSE(AdNetwork::isVisible(AdFormat::MediumRectangle, "mrec"));
    EXPECT_TRUE(AdNetwork::isVisible(AdFormat::MediumRectangle, "mrec-image"));
    const double frozenAt = engine::Time::time();
    // Passes 5 s of frames in which game time must not move, because the time scale is 0.
    run(5);
    EXPECT_EQ(engine::Time::time(), frozenAt);

    overlay->CloseAD();
    EXPECT_FALSE(overlay->entity().activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(AdNetwork::isVisible(AdFormat::MediumRectangle, "mrec-image"));
    // Closing creates the banner anew, but it stays invisible until its 1 s load is done.
    ASSERT_TRUE(AdNetwork::viewState(AdFormat::Banner, "banner"));
    EXPECT_FALSE(AdNetwork::isVisible(AdFormat::Banner, "banner"));
    run(1.5);
    EXPECT_TRUE(AdNetwork::isVisible(AdFormat::Banner, "banner"));
    EXPECT_TRUE(AdNetwork::isVisible(AdFormat::MediumRectangle, "mrec"));
    // Made again but listened to once: one diagnostic line per load.
    const auto& lines = engine::Log::lines();
    // One line is from the load at the start and one from the load after the overlay closed. If
    // the new banner had added its listener a second time, the second load would write two lines
    // and the count would be 3.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const engine::Log::Line& l) { return l.text.starts_with("Test Log Banner->"); }),
        2);
}

TEST_F(AdsManagerTest, ASecondManagerRemovesOnlyItsOwnComponent) {
    // The image interstitial fails after the rewarded video has loaded, so the counter stays at 1.
    AdsManager& manager = start(R"({"image": {"fillRate": 0, "loadLatency": 1.2},
        "video": {"loadLatency": 1000}, "cp-inter": {"loadLatency": 1000}})");
    run(1.5);
    int granted = 0;
    manager.RewardUser = [&granted] { ++granted; };
    write("Scenes/Later.json", R"({"scene": "Later", "objects": [
      {"name": "LaterAds", "components": [
        {"type": "AnalyticsEventCall"},
        {"type": "AdsManager", "fields": {"AndroidAdData": "Ads/AdsData"}}]}]})");
    // The first manager's object survives this scene change, so for a moment two managers exist.
    // The frame that follows gives the second one a chance to start, which would show up as
    // another "initialize" line.
    ASSERT_TRUE(engine::Content::loadScene("Scenes/Later.json").ok());
    run(frame);

    engine::Entity* later = engine::World::get().find("LaterAds");
    ASSERT_NE(later, nullptr);
    // Just the component goes. Its neighbour on the same object stays, and the object is not left
    // marked to outlive its scene.
    EXPECT_EQ(later->getComponent<AdsManager>(), nullptr);
    EXPECT_NE(later->getComponent<AnalyticsEventCall>(), nullptr);
    EXPECT_FALSE(later->keptAcrossLoads());
    EXPECT_EQ(AdsManager::instance.get(), &manager);
    EXPECT_EQ(manager.retryAttempt(), 1);
    EXPECT_EQ(texts("ad", "initialize"), (std::vector<std::string>{"initialize", "initialized"}));

    // The first keeps its grant and is the only one that answers.
    AdsEventSystem::ShowAd.raise(AdsEventSystem::AdsType::Rewarded);
    run(3);
    EXPECT_EQ(texts("ad", "show rewarded").size(), 1u);
    EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, LoadsWriteTheDiagnosticLineAndRevenueSendsItsFields) {
    AdsManager& manager = start(R"({"rewarded": {"placement": "Rewarded Video", "revenue": 0.25}})");
    run(1.5);
    std::vector<std::string> diagnostics;
    for (const auto& line : engine::Log::lines())
        if (line.text.starts_with("Test Log"))
            diagnostics.push_back(line.text);
    // Image, video, rewarded, banner, big banner, big image banner; the cross-promotion kinds and the
    // app-open ad write none.
    ASSERT_EQ(diagnostics.size(), 6u);
    auto rewarded = std::find_if(diagnostics.begin(), diagnostics.end(),
                                 [](const std::string& s) { return s.starts_with("Test Log Rewarded->"); });
    ASSERT_NE(rewarded, diagnostics.end());
    // The end of the creative identifier is left open, so the line is checked in two halves around
    // it.
    EXPECT_TRUE(rewarded->starts_with("Test Log Rewarded-> Revenue : 0.25 --- Placement : Rewarded Video  "
                                      "NetworkName :TestNet -- Creative Identifier: TestNet-"))
        << *rewarded;
    EXPECT_TRUE(rewarded->ends_with(" -- DspName : TestDsp -- AdFormat : rewarded")) << *rewarded;

    manager.ShowRewardedAd();
    run(3);
    const auto sent = texts("analytics", "ad ");
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        R"(ad {"action":"show","adType":"rewardedVideo","adSdkName":"TestMediation",)"
                        R"("adPlacement":"Rewarded Video"})"),
              sent.end());
    // "Ad Placement" carries the configured placement, while "Ad NetworkPlacement" carries the
    // unit id. The revenue is sent as a number, and 0.25 is exact in binary, so its text is
    // predictable.
    EXPECT_NE(
        std::find(sent.begin(), sent.end(),
                  R"(ad {"action":"rewardReceived","adType":"rewardedVideo","adSdkName":"TestMediation",)"
                  R"("adPlacement":"Rewarded Video","customFields":{"Ad Placement":"Rewarded Video",)"
                  R"("Ad NetworkPlacement":"rewarded","Ad Revenue":0.25,"Ad NetworkName":"TestNet",)"
                  R"("Ad AdUnitIdentifier":"rewarded"}})"),
        sent.end());
}

TEST_F(AdsManagerTest, DisplayFailuresAndClosedAdsLoadAgainAtOnce) {
    AdsManager& manager = start(R"({"image": {"displayFailureRate": 1}})");
    run(1.5);
    manager.ShowImageInterstitial();
    run(frame);
    // Takes the ad lines of all units with their time stamps, which texts() would strip. Looking
    // at the very next line proves that the reload follows directly, and equal stamps prove that
    // no backoff wait lies between.
    const auto image = engine::Trace::find("ad", "");
    auto failed = std::find_if(image.begin(), image.end(), [](const std::string& l) {
        return l.ends_with("display-failed interstitial image 1004");
    });
    ASSERT_NE(failed, image.end());
    ASSERT_NE(failed + 1, image.end());
    EXPECT_TRUE((failed + 1)->ends_with("ad load interstitial image"));
    EXPECT_EQ(timeOf(*(failed + 1)), timeOf(*failed));
    EXPECT_TRUE(texts("analytics", "ad ").back().find(R"("action":"failedShow","adType":"interstitial")") !=
                std::string::npos);

    manager.ShowVideoInterstitial();
    // Outlasts the 2 s on screen, so the ad has closed and its reload has been requested.
    run(2.5);
    const auto video = texts("ad", "");
    auto hidden = std::find(video.begin(), video.end(), "hidden interstitial video");
    ASSERT_NE(hidden, video.end());
    ASSERT_NE(hidden + 1, video.end());
    EXPECT_EQ(*(hidden + 1), "load interstitial video");
}

TEST_F(AdsManagerTest, HubRequestsShowTheMatchingKind) {
    start();
    run(1.5);
    const std::size_t before = texts("ad", "show ").size();
    // Two request types lead to the same image unit, so this list also checks that the unit is
    // ready again for its second turn.
    const std::vector<std::pair<AdsEventSystem::AdsType, std::string>> cases{
        {AdsEventSystem::AdsType::Intersitial, "show interstitial image"},
        {AdsEventSystem::AdsType::QuickInterstitial, "show interstitial image"},
        {AdsEventSystem::AdsType::HighInterstitial, "show interstitial video"},
        {AdsEventSystem::AdsType::Rewarded, "show rewarded rewarded"},
    };
    for (const auto& [type, shown] : cases) {
        // The show line is read before another frame runs, so the request has to be answered
        // within raise() itself.
        AdsEventSystem::ShowAd.raise(type);
        EXPECT_EQ(texts("ad", "show ").back(), shown);
        // Allows 2 s on screen and 1 s of reloading before the next request.
        run(3.5);
    }
    EXPECT_EQ(texts("ad", "show ").size(), before + cases.size());
}

// Only the return from the background shows the ad; going into it must not. Once closed, the ad is
// loaded again for the next return.
TEST_F(AdsManagerTest, TheAppOpenAdShowsAgainOnReturnFromTheBackground) {
    AdsManager& manager = start();
    run(1.5);
    manager.OnApplicationPause(true);
    EXPECT_TRUE(texts("ad", "show app-open").empty());
    manager.OnApplicationPause(false);
    EXPECT_EQ(texts("ad", "show app-open"), std::vector<std::string>{"show app-open appopen"});
    EXPECT_EQ(
        texts("analytics", "ad ").back(),
        R"(ad {"action":"show","adType":"appOpen","adSdkName":"TestMediation","adPlacement":"AppOpen"})");
    run(2.5);
    const auto lines = texts("ad", "");
    auto hidden = std::find(lines.begin(), lines.end(), "hidden app-open appopen");
    ASSERT_NE(hidden, lines.end());
    ASSERT_NE(hidden + 1, lines.end());
    EXPECT_EQ(*(hidden + 1), "load app-open appopen");
}

TEST_F(AdsManagerTest, ANetworkThatNeverFillsLeavesTheGamePlayable) {
    // The override beats the configured fillRate of 1, so no load succeeds and the retry counter
    // is never reset.
    AdNetwork::setOverride(ads::AdOverride::NoFill);
    AdsManager& manager = start();
    int granted = 0;
    for (int minute = 0; minute < 10; ++minute) {
        run(60);
        manager.RewardUser = [&granted] { ++granted; };
        manager.ShowRewardedAd();
        manager.ShowImageInterstitial();
        manager.ShowVideoInterstitial();
        manager.ShowCPInterstitial();
        manager.ShowAppOpenAdIfReady();
        manager.ShowBannerAd();
        manager.ShowBigImageBannerAd();
        // Closing the overlay in each round puts the time scale back to 1, which the last check
        // relies on.
        manager.imageInterstitalAD()->CloseAD();
    }
    EXPECT_EQ(granted, 0);
    for (const char* shown : {"show interstitial", "show rewarded", "show app-open", "displayed"})
        EXPECT_TRUE(engine::Trace::find("ad", shown).empty()) << shown;
    const auto retries = texts("ads", "retry ");
    ASSERT_FALSE(retries.empty());
    // The full-screen kinds share one counter, so their waits interleave. The test therefore
    // accepts any step of the backoff here and pins just the last one to the cap.
    for (const auto& retry : retries) {
        // The wait is the last word of the line: "retry LoadRewardedAd 64" gives 64.
        const int delay = std::stoi(retry.substr(retry.rfind(' ') + 1));
        EXPECT_TRUE(delay == 2 || delay == 4 || delay == 8 || delay == 16 || delay == 32 || delay == 64)
            << retry;
    }
    EXPECT_TRUE(retries.back().ends_with(" 64"));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

} // namespace
