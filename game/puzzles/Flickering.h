#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"

#include <deque>
#include <glm/glm.hpp>

// A light that jitters about its start position (a new random target about every 0.15 s, each written to
// the log as "(x.xx, y.yy, z.zz)") and whose intensity is the moving average of the last `smoothing`
// random samples. Does nothing without a light. [Units: metres, seconds]
class Flickering : public engine::Component {
public:
    engine::Ref<engine::Light> light; // taken from the same object when it starts, if not set
    float minIntensity = 0;
    float maxIntensity = 1;
    int smoothing = 5; // [Limit: >= 1] samples averaged
    float lightPosRandomness = 0.5f;
    glm::vec3 startPosition{0.0f};
    glm::vec3 randomPos{0.0f};
    float TimeSinceRandomRefresh = 9999;
    std::deque<float> smoothQueue;
    float lastSum = 0;

    void Reset();
    void setRandomPos(float interval);
    void RandomLerpPos(float speed);

    // "Flickering": light, minIntensity, maxIntensity, smoothing, lightPosRandomness.
    static void registerType();

    Flickering() { wantHooks(engine::HookUpdate); }

protected:
    void onStart() override;
    void onUpdate() override;
};
