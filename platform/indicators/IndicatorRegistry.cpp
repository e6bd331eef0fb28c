/*
 * Makes indicators and, each late frame, turns their targets' world positions into screen
 * placements. A file-wide list of enabled registries lets instance() find the current one. Each
 * registry keeps references to its own indicators; placeIndicators drops the dead ones, works out
 * the values shared by the frame and passes them to place, which updates one indicator and traces
 * only notable changes.
 */
#include "platform/indicators/IndicatorRegistry.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace indicators {

namespace {
// Enabled registries, in enabling order.
std::vector<engine::Ref<IndicatorRegistry>> enabledRegistries;
// The comma expression adds the reset callback during static initialisation and leaves true as the
// value, so no references outlast a reset.
const bool registered = (engine::Reset::add([] { enabledRegistries.clear(); }), true);

// An arrow turning by this much gets a new row. [Units: degrees]
constexpr float tracedTurn = 10.0f;

// Takes the shorter way round the circle: 350 and 10 differ by 340, and the result is 20.
float turnBetween(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The remainder comes after rounding, so 359.6 becomes 360 and then 0.
long wholeDegrees(float angle) {
    return std::lround(angle) % 360;
}
} // namespace

IndicatorRegistry::IndicatorRegistry() {
    wantHooks(engine::HookLateUpdate);
}

IndicatorRegistry* IndicatorRegistry::instance() {
    (void)registered;
    for (const engine::Ref<IndicatorRegistry>& r : enabledRegistries)
        if (r.isAlive())
            return r.get();
    return nullptr;
}

void IndicatorRegistry::onEnable() {
    (void)registered;
    enabledRegistries.emplace_back(this);
}

void IndicatorRegistry::onDisable() {
    // Also sweeps out references that have gone empty, not just this registry's own.
    std::erase_if(enabledRegistries,
                  [this](const engine::Ref<IndicatorRegistry>& r) { return !r || r.get() == this; });
}

DirectionIndicator& IndicatorRegistry::CreateDirectionIndicator(engine::Entity& target, IndicatorType type) {
    engine::Entity& arrow = engine::World::get().createEntity("Indicator", &entity());
    DirectionIndicator& indicator = arrow.addComponent<DirectionIndicator>();
    indicator.target_ = engine::Ref<engine::Entity>(target);
    // The path is kept as text because the target may be gone by the time the "destroy" row is
    // written.
    indicator.targetPath_ = target.path();
    indicator.type_ = type;
    indicators_.emplace_back(indicator);
    engine::Trace::record("indicator", indicator.targetPath_ + " create");
    return indicator;
}

std::vector<DirectionIndicator*> IndicatorRegistry::indicators() const {
    std::vector<DirectionIndicator*> live;
    for (const engine::Ref<DirectionIndicator>& r : indicators_)
        if (r.isAlive())
            live.push_back(r.get());
    return live;
}

void IndicatorRegistry::placeIndicators() {
    // Runs before the camera test, so the list sheds dead indicators even while there is no
    // camera.
    std::erase_if(indicators_, [](const engine::Ref<DirectionIndicator>& r) { return !r.isAlive(); });
    const engine::Camera* camera = playerCamera.get();
    if (!camera)
        return;
    const engine::ScreenProjection projection = camera->projection();
    // Content is checked for a negative margin, but the field is public and code can set one; it
    // then counts as 0.
    const float inset = std::max(margin, 0.0f);
    const engine::Entity* from = player.get();
    const glm::vec3 measuredFrom = (from ? from->transform() : camera->transform()).position();
    for (const engine::Ref<DirectionIndicator>& r : indicators_)
        if (DirectionIndicator* indicator = r.get())
            place(*indicator, projection, inset, measuredFrom);
}

void IndicatorRegistry::place(DirectionIndicator& indicator, const engine::ScreenProjection& projection,
                              float inset, glm::vec3 measuredFrom) {
    const engine::Entity* target = indicator.target_.get();
    // A target already marked for destruction counts as gone, so its arrow is not placed again.
    if (!target || target->isDestroying()) {
        indicator.Destroy();
        return;
    }
    const glm::vec3 at = target->transform().position();
    IndicatorPlacement now = placeIndicator(projection, at, inset);
    now.distance = glm::distance(measuredFrom, at);
    // Both tests need the previous state, so they must run before placement_ and placed_ are
    // overwritten below.
    const bool crossed = !indicator.placed_ || now.onScreen != indicator.placement_.onScreen;
    // Measured from the last traced angle, not the last frame's, so slow turns add up: at 3
    // degrees a frame the differences are 3, 6, 9 and 12, and the fourth frame gives a row.
    const bool turned = !now.onScreen && turnBetween(now.angle, indicator.tracedAngle_) >= tracedTurn;
    indicator.placement_ = now;
    indicator.placed_ = true;
    if (!crossed && !turned)
        return;
    // Updated before the check on whether the trace keeps rows, so the indicator's state does not
    // depend on tracing.
    if (!now.onScreen)
        indicator.tracedAngle_ = now.angle;
    if (!engine::Trace::keeps())
        return;
    if (now.onScreen)
        engine::Trace::record("indicator",
                              fmt::format("{} on {} {}", indicator.targetPath_, std::lround(now.position.x),
                                          std::lround(now.position.y)));
    else
        engine::Trace::record("indicator",
                              fmt::format("{} off {}", indicator.targetPath_, wholeDegrees(now.angle)));
}

void IndicatorRegistry::registerType() {
    static const bool done = [] {
        engine::Registry::add<IndicatorRegistry>("IndicatorRegistry")
            .field("player", &IndicatorRegistry::player)
            .field("playerCamera", &IndicatorRegistry::playerCamera)
            .field("margin", &IndicatorRegistry::margin)
            .check([](const IndicatorRegistry& r, std::vector<engine::ContentCheck>& faults) {
                // Written as a negated comparison so that NaN is reported too.
                if (!(r.margin >= 0))
                    faults.push_back({"margin", "the edge inset is 0 or more pixels"});
            });
        return true;
    }();
    (void)done;
}

} // namespace indicators
