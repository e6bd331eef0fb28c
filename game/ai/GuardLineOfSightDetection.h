#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/npc/GuardController.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Entity;
} // namespace engine

// Re-checks every frame, with its guard controller's view settings, whether the "Player"-tagged object
// stands inside the guard's view cone: half the controller's whole-degree field of view (integer
// division) and its detection radius, taken at creation. No occlusion: walls do not hide. Each frame
// logs "Is Player In Sight True|False" (the previous answer), the names of the colliders met, and the
// check's outcome. [Units: metres, degrees]
class GuardLineOfSightDetection : public engine::Component {
public:
    GuardLineOfSightDetection();
    static void registerType();

    engine::Ref<engine::Entity> Player;
    float ViewDistance = 10;
    float ViewAngle = 120;
    std::uint32_t ViewMask = 0;

    bool isPlayerInSight() const { return _isPlayerInSight; }
    // One sight check as the every-frame step runs it (logs included).
    bool CheckSight();

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    engine::Ref<npc::GuardController> _aiSystem;
    bool _isPlayerInSight = false;
    std::vector<engine::Collider*> found_; // reused every frame
};
