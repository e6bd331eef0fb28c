#pragma once

#include "engine/render/MeshRenderer.h"

#include <cstddef>
#include <vector>

namespace engine {

// A mesh renderer whose mesh carries blend shapes. Weights are kept exactly as set, with no clamp or
// rounding (the game compares them with ==); the count is the length of `blendShapeWeights` in content.
// [Units: blend weight, usually 0..100]
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::size_t blendShapeCount() const { return weights_.size(); }
    // New shapes start at weight 0.
    void setBlendShapeCount(std::size_t count) { weights_.resize(count, 0.0f); }
    // The weight of shape `index`; 0 for an index the mesh does not have.
    float getBlendShapeWeight(std::size_t index) const;
    // An index the mesh does not have is refused with one error line naming the renderer.
    void setBlendShapeWeight(std::size_t index, float weight);

    // "SkinnedMeshRenderer": material, blendShapeWeights (numbers).
    static void registerType();

private:
    std::vector<float> weights_;
};

} // namespace engine
