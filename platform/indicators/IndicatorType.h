#pragma once

#include <cstdint>

namespace indicators {

// What an indicator points at. The value is what content and callers pass.
enum class IndicatorType : std::uint8_t {
    Objective = 0,
    Threat = 1,
    Waypoint = 2,
};

} // namespace indicators
