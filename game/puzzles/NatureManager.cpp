/*
 * Copies the component's fields into global shader values on each update and switches one keyword
 * to match enableDithering. Nothing is compared with the previous frame, so values are written
 * again even when unchanged. Because they are global, two active instances would overwrite each
 * other and the last to update would win.
 */
#include "game/puzzles/NatureManager.h"

#include "engine/core/Registry.h"
#include "engine/render/Shader.h"

void NatureManager::onUpdate() {
    using engine::Shader;
    // Both branches are needed: without the else, clearing the flag at run time would never switch
    // the keyword off again.
    if (enableDithering)
        Shader::EnableKeyword("_DITHERINGON_ON");
    else
        Shader::DisableKeyword("_DITHERINGON_ON");
    // Only x and y carry a speed; the zeros fill up the four-component vector.
    Shader::SetGlobalVector("CloudSpeed", glm::vec4(xSpeed, ySpeed, 0, 0));
    Shader::SetGlobalColor("CloudColor", cloudColor);
    Shader::SetGlobalFloat("FoliageRenderDistance", fadingDistance);
    Shader::SetGlobalFloat("DitherBottomLevel", ditherBottomLevel);
    Shader::SetGlobalFloat("DitherFade", ditherFade);
    // The grass limits go out under Foliage names. Renaming a field is harmless to the shaders,
    // but changing one of these strings breaks the link.
    Shader::SetGlobalFloat("FoliageDitherMin", terrainGrassDitherMin);
    Shader::SetGlobalFloat("FoliageDitherMax", terrainGrassDitherMax);
    Shader::SetGlobalFloat("WindNoiseSmall", smallWindIntensity);
    Shader::SetGlobalFloat("WindNoiseSmallMultiply", smallWindMultiplier);
    Shader::SetGlobalFloat("WindNoiseLarge", largeWindIntensity);
    Shader::SetGlobalFloat("WindNoiseLargeMultiply", largeWindMultiplier);
    Shader::SetGlobalFloat("FoliageSmoothness", smoothness);
}

// These names are the content side and are separate from the shader names above: xSpeed and ySpeed
// are two fields here but reach the shaders as one CloudSpeed vector.
void NatureManager::registerType() {
    engine::Registry::add<NatureManager>("NatureManager")
        .field("xSpeed", &NatureManager::xSpeed)
        .field("ySpeed", &NatureManager::ySpeed)
        .field("cloudColor", &NatureManager::cloudColor)
        .field("enableDithering", &NatureManager::enableDithering)
        .field("fadingDistance", &NatureManager::fadingDistance)
        .field("ditherBottomLevel", &NatureManager::ditherBottomLevel)
        .field("ditherFade", &NatureManager::ditherFade)
        .field("terrainGrassDitherMin", &NatureManager::terrainGrassDitherMin)
        .field("terrainGrassDitherMax", &NatureManager::terrainGrassDitherMax)
        .field("smallWindIntensity", &NatureManager::smallWindIntensity)
        .field("smallWindMultiplier", &NatureManager::smallWindMultiplier)
        .field("largeWindIntensity", &NatureManager::largeWindIntensity)
        .field("largeWindMultiplier", &NatureManager::largeWindMultiplier)
        .field("smoothness", &NatureManager::smoothness);
}
