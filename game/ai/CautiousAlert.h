#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Collider;
}

// Notices the "Player"-tagged collider within `distanceToAlert` all around its object, whatever the view
// direction, and raises `OnGetCautious` at most once per `detectionRate` seconds, never before game time
// `nextDetection`. Leaving the radius does not reset the interval. Logs the name of each collider met.
// [Units: metres, seconds of game time]
class CautiousAlert : public engine::Component {
public:
    CautiousAlert();
    static void registerType();

    std::uint32_t detectedLayer = 0;
    glm::vec4 CautiousColor{1.0f};
    float distanceToAlert = 0;
    engine::EventList OnGetCautious;
    bool showGizmo = true;
    float detectionRate = 10;
    float nextDetection = 1;

protected:
    void onUpdate() override;

private:
    std::vector<engine::Collider*> found_; // reused every frame
};
