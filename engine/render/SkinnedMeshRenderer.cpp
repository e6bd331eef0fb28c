/*
 * Stores blend shape weights by index beside the inherited material. Reading past the end gives 0,
 * while writing past it changes nothing and logs an error.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

#include <fmt/format.h>

namespace engine {

float SkinnedMeshRenderer::getBlendShapeWeight(std::size_t index) const {
    return index < weights_.size() ? weights_[index] : 0.0f;
}

void SkinnedMeshRenderer::setBlendShapeWeight(std::size_t index, float weight) {
    if (index >= weights_.size()) {
        Log::error(fmt::format("SkinnedMeshRenderer {}: blend shape {} does not exist ({} shapes)",
                               entity().path(), index, weights_.size()));
        return;
    }
    weights_[index] = weight;
}

void SkinnedMeshRenderer::registerType() {
    auto type = Registry::add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    // describeRenderer adds the inherited material field first, so content sets it just as on a
    // plain MeshRenderer.
    describeRenderer(type).field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
}

} // namespace engine
