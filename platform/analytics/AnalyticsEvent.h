#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace analytics {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, Loaded, FailedShow, Clicked, RewardReceived };
enum class AdType { RewardedVideo, Interstitial, Banner, AppOpen };

// One entry of an ad event's custom-field table; the table keeps the order it was given in.
struct CustomField {
    std::string key;
    std::variant<std::string, double> value;
};
using CustomFields = std::vector<CustomField>;

// One stored event. `type` is "progression", "business", "design" or "ad"; `fields` is a compact JSON
// object whose members keep their order, for example {"status":"complete","progression01":"Level - 7"}.
struct AnalyticsEvent {
    std::int64_t sequence = 0; // from 1, one more for each event the store has kept
    double time = 0;           // game time of the event [Units: s]
    std::string type;
    std::string fields;
};

// "<sequence> <time, 3 decimals> <type> <fields>": the line `stealth analytics` prints.
std::string describe(const AnalyticsEvent& event);

// What reading a store file gives: the events in order, or why the file could not be read.
struct StoreReading {
    bool ok = true;
    std::string error;
    std::vector<AnalyticsEvent> events;
};

} // namespace analytics
