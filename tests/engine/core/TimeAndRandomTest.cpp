/*
 * Pins down the frame clock, the seeded random draws and the trace's line format. The clock tests
 * feed frame lengths by hand, and the trace lines take their time stamp from that same clock.
 */
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Time, ScaledTimeFreezesAtScaleZeroAndFixedStepReadsAsDelta) {
    Time::beginFrame(0.1f);
    EXPECT_DOUBLE_EQ(Time::time(), double(0.1f));
    Time::setTimeScale(0);
    Time::beginFrame(0.1f);
    EXPECT_DOUBLE_EQ(Time::time(), double(0.1f));
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);
    Time::beginFixedStep();
    // Inside a fixed step the delta reads as the fixed length even at scale zero; ending the step
    // brings back the frame's own zero.
    EXPECT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
    Time::endFixedStep();
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST(Random, SameSeedSameDraws) {
    Random::seed(42);
    int a = Random::range(0, 1000);
    float b = Random::range(0.0f, 1.0f);
    Random::seed(42);
    EXPECT_EQ(Random::range(0, 1000), a);
    EXPECT_EQ(Random::range(0.0f, 1.0f), b);
    // An empty range returns its bound.
    EXPECT_EQ(Random::range(5, 5), 5);
}

TEST(Trace, LinesCarryGameTimeAndKind) {
    Time::beginFrame(1.25f);
    Trace::record("event", "OnTaskCompleted");
    ASSERT_EQ(Trace::lines().size(), 1u);
    EXPECT_EQ(Trace::lines()[0], "1.250 event OnTaskCompleted");
    EXPECT_EQ(Trace::find("event", "OnTask").size(), 1u);
    // The kind must match whole, while the text may match by its beginning.
    EXPECT_TRUE(Trace::find("even").empty());
    Trace::record("pref", "set Note string a\nb");
    EXPECT_EQ(Trace::lines()[1], "1.250 pref set Note string a\\nb");
}

} // namespace
} // namespace engine
