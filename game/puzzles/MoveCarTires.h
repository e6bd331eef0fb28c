#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

// Spins a car's wheels about their own x axis while the car drives. [Units: degrees per second]
class MoveCarTires : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> tires;
    float rotationSpeed = 360;
    bool isMoving = false;

    void Movetyres() { isMoving = true; }
    void Stoptyres() { isMoving = false; }

    // "MoveCarTires": tires, rotationSpeed, isMoving; Movetyres, Stoptyres.
    static void registerType();

    MoveCarTires() { wantHooks(engine::HookUpdate); }

protected:
    void onUpdate() override;
};
