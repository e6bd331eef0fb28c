/*
 * Checks the plain value code around the ad network: reading an override from text, applying it to
 * a unit's settings, finding the first invalid field, and turning view positions into names and
 * back.
 */
#include "platform/ads/AdUnitSettings.h"

#include "platform/ads/AdViewPosition.h"

#include <gtest/gtest.h>
#include <limits>

namespace ads {
namespace {

TEST(AdUnitSettings, OverrideTextsFromTheCommandLine) {
    EXPECT_EQ(parseOverride("fill"), AdOverride::Fill);
    EXPECT_EQ(parseOverride("nofill"), AdOverride::NoFill);
    EXPECT_EQ(parseOverride("flaky"), AdOverride::Flaky);
    // The match is exact and in lower case, and "none" is not accepted either, although
    // AdOverride::None exists.
    for (const char* bad : {"", "Fill", "none", "no-fill"})
        EXPECT_EQ(parseOverride(bad), std::nullopt) << bad;
}

TEST(AdUnitSettings, OverrideReplacesServingAndKeepsTheRest) {
    AdUnitSettings content;
    content.fillRate = 0.3;
    content.displayFailureRate = 0.1;
    content.networkName = "net";
    struct Case {
        AdOverride mode;
        double fill;
        double failures;
    };
    // Fill also removes display failures, NoFill leaves them at 0.1, and Flaky sets both rates.
    // The network name survives in each case.
    for (const Case& c : {Case{AdOverride::None, 0.3, 0.1}, Case{AdOverride::Fill, 1, 0},
                          Case{AdOverride::NoFill, 0, 0.1}, Case{AdOverride::Flaky, 0.5, 0.25}}) {
        AdUnitSettings s = applyOverride(content, c.mode);
        EXPECT_EQ(s.fillRate, c.fill);
        EXPECT_EQ(s.displayFailureRate, c.failures);
        EXPECT_EQ(s.networkName, "net");
    }
}

TEST(AdUnitSettings, FirstInvalidFieldNamesTheFault) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(AdUnitSettings&);
        std::string_view field;
    };
    const Case cases[] = {
        {[](AdUnitSettings&) {}, ""},
        {[](AdUnitSettings& s) { s.fillRate = 1.5; }, "fillRate"},
        {[](AdUnitSettings& s) { s.loadLatency = -1; }, "loadLatency"},
        {[](AdUnitSettings& s) { s.displayFailureRate = -0.1; }, "displayFailureRate"},
        {[](AdUnitSettings& s) { s.displayDuration = std::numeric_limits<double>::infinity(); },
         "displayDuration"},
        {[](AdUnitSettings& s) { s.revenue = -0.01; }, "revenue"},
        {[](AdUnitSettings& s) { s.rewardAmount = -1; }, "rewardAmount"},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case, so one field at most is wrong. The first case shows that
        // the defaults are valid.
        AdUnitSettings s;
        c.spoil(s);
        EXPECT_EQ(firstInvalidField(s), c.field);
    }
}

TEST(AdViewPosition, NamesRoundTrip) {
    // Relies on BottomRight being the last position and on values without gaps from 0; a position
    // added after it would not be tested.
    for (int i = 0; i <= int(AdViewPosition::BottomRight); ++i) {
        auto position = AdViewPosition(i);
        EXPECT_EQ(parsePosition(positionName(position)), position);
    }
    EXPECT_EQ(parsePosition("Center"), std::nullopt);
}

} // namespace
} // namespace ads
