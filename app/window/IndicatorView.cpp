/*
 * Turns each placed indicator of the current registry into one shape on an ImGui draw list, a ring
 * or an arrow, reading the registry afresh on every call and keeping nothing between calls.
 */
#include "app/window/IndicatorView.h"

#include "platform/indicators/IndicatorRegistry.h"

#include <cmath>
#include <glm/glm.hpp>
#include <imgui.h>

namespace app {

namespace {
constexpr float ringRadius = 22.0f;  // [Units: screen px]
constexpr float arrowLength = 34.0f; // [Units: screen px]
constexpr ImU32 arrowColour = IM_COL32(255, 214, 64, 255);
} // namespace

void drawIndicators(ImDrawList& list, float screenHeight) {
    const indicators::IndicatorRegistry* registry = indicators::IndicatorRegistry::instance();
    if (!registry)
        return;
    for (const indicators::DirectionIndicator* indicator : registry->indicators()) {
        if (!indicator->placed())
            continue;
        const indicators::IndicatorPlacement& p = indicator->placement();
        // Flips y about the screen height: a point 100 px above the bottom of a 720 px screen
        // lands at y 620.
        const ImVec2 at(p.position.x, screenHeight - p.position.y);
        if (p.onScreen) {
            list.AddCircle(at, ringRadius, arrowColour, 24, 3.0f);
            continue;
        }
        // The draw list's y runs down: the arrow's counter-clockwise angle turns clockwise there.
        const float a = glm::radians(p.angle);
        // An angle of 90 degrees gives (0, -1), which is up in the draw list.
        const ImVec2 ahead(std::cos(a), -std::sin(a));
        const ImVec2 side(-ahead.y, ahead.x);
        const ImVec2 tip(at.x + ahead.x * arrowLength * 0.5f, at.y + ahead.y * arrowLength * 0.5f);
        const ImVec2 back(at.x - ahead.x * arrowLength * 0.5f, at.y - ahead.y * arrowLength * 0.5f);
        // The base reaches 34 * 0.4 = 13.6 px to either side.
        list.AddTriangleFilled(
            tip, ImVec2(back.x + side.x * arrowLength * 0.4f, back.y + side.y * arrowLength * 0.4f),
            ImVec2(back.x - side.x * arrowLength * 0.4f, back.y - side.y * arrowLength * 0.4f), arrowColour);
    }
}

} // namespace app
