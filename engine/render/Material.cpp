/*
 * Swaps a material's main texture and traces the swap. Sameness is judged by Texture pointer, so
 * another Texture with the same name still counts as a change.
 */
#include "engine/render/Material.h"

#include "engine/core/Trace.h"

#include <fmt/format.h>

namespace engine {

void Material::setMainTexture(std::shared_ptr<Texture> texture) {
    if (texture == mainTexture)
        return;
    mainTexture = std::move(texture);
    const std::string_view shown = mainTextureName();
    Trace::record("render", fmt::format("material {} texture {}", name, shown.empty() ? "none" : shown));
}

std::string_view Material::mainTextureName() const {
    return mainTexture ? std::string_view(mainTexture->name()) : std::string_view();
}

} // namespace engine
