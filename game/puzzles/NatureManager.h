#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

// Feeds wind, cloud and foliage-fading settings to the vegetation and sky shaders every frame, so edits
// to the fields take effect on the next frame. The shader global names are the contract with the shaders.
class NatureManager : public engine::Component {
public:
    float xSpeed = 0.2f;
    float ySpeed = 0.2f;
    glm::vec4 cloudColor{1.0f};
    bool enableDithering = false;
    float fadingDistance = 30;
    float ditherBottomLevel = 1;
    float ditherFade = 6;
    float terrainGrassDitherMin = 1;
    float terrainGrassDitherMax = 6;
    float smallWindIntensity = 20;
    float smallWindMultiplier = 1;
    float largeWindIntensity = 20;
    float largeWindMultiplier = 1;
    float smoothness = 0.1f;

    // "NatureManager": every field above.
    static void registerType();

    NatureManager() { wantHooks(engine::HookUpdate); }

protected:
    void onUpdate() override;
};
