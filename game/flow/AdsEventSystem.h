#pragma once

#include "engine/core/Event.h"

#include <array>
#include <cstdint>
#include <string_view>

// The ad-request channel: a raiser asks for an ad of a kind. Traced as "event ShowAd <kind>".
class AdsEventSystem {
public:
    AdsEventSystem() = delete;

    enum class AdsType : std::int32_t {
        Intersitial = 0,
        QuickInterstitial = 1,
        HighInterstitial = 2,
        Rewarded = 3
    };

    // Member names in value order, as content writes them.
    static constexpr std::array<std::string_view, 4> AdsTypeNames{"Intersitial", "QuickInterstitial",
                                                                  "HighInterstitial", "Rewarded"};

    static engine::Event<AdsType> ShowAd;
};
