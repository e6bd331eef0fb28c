#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ads {

// How the simulated network serves one ad unit. Content's ad configuration fills one per unit; units
// without one use the network's defaults. Chances are drawn from engine::Random when a load completes
// (fill) and when a show starts (display failure), on the main thread, so a seeded run repeats itself.
// Durations run on unscaled game time: the network is not paused with the game.
struct AdUnitSettings {
    double fillRate = 1.0;           // chance that a load gets an ad [Limit: 0..1]
    double loadLatency = 1.0;        // from load request to result [Units: s] [Limit: >= 0]
    double displayFailureRate = 0.0; // chance that a show fails to display [Limit: 0..1]
    double displayDuration = 5.0;    // a full-screen ad on screen until hidden [Units: s] [Limit: >= 0]
    bool watchToEnd = true;          // rewarded: false closes the ad at half time, without the reward
    double revenue = 0.01;           // per impression [Units: USD] [Limit: >= 0]
    std::string networkName = "simnet";
    std::string networkPlacement; // empty: the unit id
    std::string placement;
    std::string dspName;
    std::string rewardLabel = "reward";
    int rewardAmount = 1; // [Limit: >= 0]
};

// A run-wide override of every unit's serving, chosen on the command line (--ads fill|nofill|flaky).
//   Fill:   every load fills, no display fails.
//   NoFill: every load fails with no fill.
//   Flaky:  half the loads fill, a quarter of the shows fail to display.
enum class AdOverride { None, Fill, NoFill, Flaky };

// "fill", "nofill" or "flaky"; anything else gives nullopt.
std::optional<AdOverride> parseOverride(std::string_view text);
AdUnitSettings applyOverride(AdUnitSettings settings, AdOverride mode);
// The name of the first field out of its range ("fillRate", "loadLatency", ...), empty when all are valid,
// so that a content loader can point at the faulty field.
std::string_view firstInvalidField(const AdUnitSettings& settings);

} // namespace ads
