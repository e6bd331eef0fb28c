#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "platform/indicators/IndicatorPlacement.h"
#include "platform/indicators/IndicatorType.h"

#include <string>

namespace indicators {

class IndicatorRegistry;

// One arrow toward one target, made by IndicatorRegistry::CreateDirectionIndicator on an entity of its own
// under the registry's, and placed by the registry each late frame. It ends itself (at the end of that
// frame) once its target is destroyed, and goes with the registry.
//
// Trace (kind "indicator", the target by its path when the indicator was made): "<target> destroy" when
// it goes; placement rows are the registry's.
class DirectionIndicator : public engine::Component {
public:
    // nullptr once the target is destroyed. Valid inside the call.
    engine::Entity* target() const { return target_.get(); }
    const std::string& targetPath() const { return targetPath_; }
    IndicatorType type() const { return type_; }

    // Whether a late frame has placed it yet, and where it put it last.
    bool placed() const { return placed_; }
    const IndicatorPlacement& placement() const { return placement_; }

    // Removes the indicator at the end of the frame; a second call does nothing. Safe from any hook.
    void Destroy();

protected:
    void onDestroy() override;

private:
    friend class IndicatorRegistry;

    engine::Ref<engine::Entity> target_;
    std::string targetPath_;
    IndicatorType type_ = IndicatorType::Waypoint;
    IndicatorPlacement placement_;
    bool placed_ = false;
    float tracedAngle_ = 0; // the angle of the last "off" row
};

} // namespace indicators
