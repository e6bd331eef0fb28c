/*
 * Makes the render components and the Material asset kind known to the registry and the content
 * code, once per process.
 */
#include "engine/render/RegisterRender.h"

#include "engine/content/DataAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <fmt/format.h>

namespace engine {

void registerRender() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Camera::registerType();
    Light::registerType();
    MeshRenderer::registerType();
    SkinnedMeshRenderer::registerType();
    DataAssets::addKind<Material>(
        [](const std::filesystem::path& relative) {
            // An empty path has no first part to read. "Materials/StatusOkay" matches,
            // "UI/Materials/X" does not.
            return !relative.empty() && *relative.begin() == "Materials";
        },
        [](const Material& material, const auto& fault) {
            if (material.name.empty())
                fault("/name", "a material needs a name");
            // The negated range faults NaN too; a bad alpha is reported at "/color/3".
            for (int i = 0; i < 4; ++i)
                if (!(material.color[i] >= 0.0f && material.color[i] <= 1.0f))
                    fault(fmt::format("/color/{}", i), "a colour channel is 0 to 1");
        });
}

} // namespace engine
