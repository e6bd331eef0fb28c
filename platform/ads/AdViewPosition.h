#pragma once

#include <optional>
#include <string_view>

namespace ads {

// Where a banner or medium rectangle sits on the screen.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// The names are the enumerator names ("TopCenter", "Centered", ...), as content writes them.
std::string_view positionName(AdViewPosition position);
std::optional<AdViewPosition> parsePosition(std::string_view name);

} // namespace ads
