/*
 * Parses override names, applies an override to a unit's settings and checks their ranges.
 * applyOverride() changes only the fill and display failure rates, so latency, revenue and reward
 * stay as configured.
 */
#include "platform/ads/AdUnitSettings.h"

#include <cmath>

namespace ads {

namespace {
// NaN fails both comparisons and is therefore rejected.
bool isChance(double value) {
    return value >= 0 && value <= 1;
}
// The finite check matters for times: an infinite latency or duration would give a timer that
// never becomes due.
bool isNonNegative(double value) {
    return std::isfinite(value) && value >= 0;
}
} // namespace

std::optional<AdOverride> parseOverride(std::string_view text) {
    if (text == "fill")
        return AdOverride::Fill;
    if (text == "nofill")
        return AdOverride::NoFill;
    if (text == "flaky")
        return AdOverride::Flaky;
    return std::nullopt;
}

AdUnitSettings applyOverride(AdUnitSettings settings, AdOverride mode) {
    switch (mode) {
    case AdOverride::None:
        break;
    case AdOverride::Fill:
        settings.fillRate = 1;
        settings.displayFailureRate = 0;
        break;
    case AdOverride::NoFill:
        settings.fillRate = 0;
        break;
    case AdOverride::Flaky:
        settings.fillRate = 0.5;
        settings.displayFailureRate = 0.25;
        break;
    }
    return settings;
}

// Returns the name of the first field out of range, in the order checked, or an empty view when
// all pass.
std::string_view firstInvalidField(const AdUnitSettings& settings) {
    if (!isChance(settings.fillRate))
        return "fillRate";
    if (!isNonNegative(settings.loadLatency))
        return "loadLatency";
    if (!isChance(settings.displayFailureRate))
        return "displayFailureRate";
    if (!isNonNegative(settings.displayDuration))
        return "displayDuration";
    if (!isNonNegative(settings.revenue))
        return "revenue";
    if (settings.rewardAmount < 0)
        return "rewardAmount";
    return {};
}

} // namespace ads
