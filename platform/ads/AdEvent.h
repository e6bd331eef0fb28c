#pragma once

#include "platform/ads/AdFormat.h"

#include <string_view>

namespace ads {

// What the network reports about an ad unit. Every format raises the first seven; RewardReceived only
// rewarded ads; Expanded and Collapsed only the views (banner, medium rectangle).
enum class AdEvent {
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,
    RevenuePaid,
    RewardReceived,
    Expanded,
    Collapsed
};

bool formatRaises(AdFormat format, AdEvent event);

} // namespace ads
