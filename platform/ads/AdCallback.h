#pragma once

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdFormat.h"

#include <cstdint>
#include <string>

namespace ads {

// What the network tells about a loaded or shown ad.
struct AdInfo {
    double revenue = 0;           // per impression [Units: USD] [Limit: >= 0]
    std::string placement;        // the unit's placement label; empty when none is configured
    std::string networkPlacement; // the serving network's own id for the unit
    std::string networkName;
    std::string adUnitIdentifier;
    std::string creativeIdentifier; // distinct for every ad the unit loads
    std::string dspName;
    std::string adFormat; // formatName() of the unit's format
};

enum class AdErrorCode : int {
    None = 0,
    NoFill = 204,          // the load found no ad to serve
    NotInitialized = 1001, // a load or view creation before initialisation completed
    NotReady = 1002,       // show of a unit that has no loaded ad
    AlreadyShowing = 1003, // show while another full-screen ad is on screen
    DisplayFailed = 1004,  // the loaded ad could not be displayed
};

struct AdError {
    AdErrorCode code = AdErrorCode::None;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// One report of the network, handed to the handlers registered for its format and event. `info` is filled
// for every event of a loaded ad; `error` only for LoadFailed and DisplayFailed; `reward` only for
// RewardReceived. `impression` numbers each time an ad reaches the screen (Displayed, RevenuePaid,
// Clicked, RewardReceived, Hidden, Expanded, Collapsed carry it; 0 otherwise); no impression ever
// reports RewardReceived twice.
struct AdCallback {
    AdFormat format = AdFormat::Banner;
    AdEvent event = AdEvent::Loaded;
    std::string unitId;
    AdInfo info;
    AdError error;
    AdReward reward;
    std::uint64_t impression = 0;
};

} // namespace ads
