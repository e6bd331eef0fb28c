/*
 * Converts positions to names and back by searching one table, so both directions agree.
 */
#include "platform/ads/AdViewPosition.h"

#include <array>
#include <utility>

namespace ads {

namespace {
// A new enumerator needs a pair here and a larger array size; without the pair it reads as
// "unknown" and cannot be parsed.
constexpr std::array<std::pair<AdViewPosition, std::string_view>, 9> names{{
    {AdViewPosition::TopLeft, "TopLeft"},
    {AdViewPosition::TopCenter, "TopCenter"},
    {AdViewPosition::TopRight, "TopRight"},
    {AdViewPosition::CenterLeft, "CenterLeft"},
    {AdViewPosition::Centered, "Centered"},
    {AdViewPosition::CenterRight, "CenterRight"},
    {AdViewPosition::BottomLeft, "BottomLeft"},
    {AdViewPosition::BottomCenter, "BottomCenter"},
    {AdViewPosition::BottomRight, "BottomRight"},
}};
} // namespace

std::string_view positionName(AdViewPosition position) {
    for (const auto& [value, name] : names)
        if (value == position)
            return name;
    return "unknown";
}

// The match is exact, including case: "topleft" gives nullopt.
std::optional<AdViewPosition> parsePosition(std::string_view name) {
    for (const auto& [value, text] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace ads
