/*
 * Turns health and hunger values into the fill of two bar images. Both updates go through setFill,
 * which skips a missing image.
 */
#include "game/ui/HUDStatus.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
void setFill(const engine::Ref<engine::Image>& bar, float current, float full) {
    engine::Image* image = bar.get();
    if (!image)
        return;
    // A full value of zero or less gives an empty bar instead of a division. Otherwise 30 of 120
    // fills 0.25, and 150 of 100 is clamped to 1.
    const float ratio = full > 0 ? current / full : 0.0f;
    // std::clamp would let NaN through, so a ratio that is not finite becomes 0 first.
    const float fill = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    if (fill == image->fillAmount())
        return;
    image->setFillAmount(fill);
    engine::Trace::record("hud", fmt::format("{} {}", image->entity().path(), fill));
}
} // namespace

void HUDStatus::UpdateHelath(float current, float full) {
    setFill(HealthBarImage, current, full);
}

void HUDStatus::UpdateHunger(float current, float full) {
    setFill(HungerBarImage, current, full);
}

void HUDStatus::registerType() {
    engine::Registry::add<HUDStatus>("HUDStatus")
        .field("HealthBarImage", &HUDStatus::HealthBarImage)
        .field("HungerBarImage", &HUDStatus::HungerBarImage);
}
