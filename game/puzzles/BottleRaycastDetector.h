#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>

// On the camera that looks at the lab bench: a press of the primary pointer (mouse button 0 down or the
// first touch beginning) casts a ray from the camera and taps the bottle it hits. Without a camera on its
// object it reports one error line when created and does nothing.
class BottleRaycastDetector : public engine::Component {
public:
    engine::Ref<engine::Camera> rayCam;
    engine::Ref<engine::Entity> chemical;
    glm::vec3 rayPosition{0.0f};
    glm::vec3 touchStartPosition{0.0f};

    // "BottleRaycastDetector".
    static void registerType();

    BottleRaycastDetector() { wantHooks(engine::HookUpdate); }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
};
