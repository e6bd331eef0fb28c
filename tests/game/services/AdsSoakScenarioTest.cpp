#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scenario/Scenario.h"
#include "game/services/AdsManager.h"
#include "game/services/RegisterServices.h"
#include "platform/ads/AdNetwork.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Ten minutes of game time on a flaky network (half the loads fill, a quarter of the shows fail), with the
// shipped ad configuration and show requests now and then.
TEST(AdsSoakScenario, TenMinutesOnAFlakyNetworkLoadFailRetryAndShow) {
    registerServices();
    ads::AdNetwork::setOverride(ads::AdOverride::Flaky);
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/AdsSoak.json", faults);
    ASSERT_TRUE(settings) << faults[0].text();
    ASSERT_TRUE(engine::Scenario::run(*settings));
    // The overlay froze the game for 5 of the 605 s the scenario ran.
    EXPECT_NEAR(engine::Time::time(), 600.0, 0.2);
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    EXPECT_FALSE(engine::Trace::find("ad", "loaded ").empty());
    EXPECT_FALSE(engine::Trace::find("ad", "load-failed ").empty());
    EXPECT_FALSE(engine::Trace::find("ad", "show interstitial").empty());
    EXPECT_FALSE(engine::Trace::find("ad", "displayed interstitial").empty());
    EXPECT_FALSE(engine::Trace::find("ad", "display-failed ").empty());

    // Backoff: every wait is a power of two up to 64 s, and failures in a row made it grow.
    std::set<int> delays;
    for (const auto& line : engine::Trace::find("ads", "retry ")) {
        const int delay = std::stoi(line.substr(line.rfind(' ') + 1));
        EXPECT_TRUE(delay == 2 || delay == 4 || delay == 8 || delay == 16 || delay == 32 || delay == 64)
            << line;
        delays.insert(delay);
    }
    EXPECT_TRUE(delays.contains(2));
    EXPECT_GT(delays.size(), 2u);
    EXPECT_FALSE(engine::Trace::find("analytics", "ad ").empty());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

} // namespace
