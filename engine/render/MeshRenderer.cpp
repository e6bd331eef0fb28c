/*
 * Holds a renderer's material and traces material changes and its own on and off switches.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

namespace engine {

// Assigned before the trace, so the row carries the new name; giving the same material again is
// traced too.
void MeshRenderer::setMaterial(const DataAsset<Material>& material) {
    material_ = material;
    Trace::record("render", fmt::format("{} material {}", entity().path(), materialName()));
}

std::string_view MeshRenderer::materialName() const {
    return material_.empty() ? std::string_view() : std::string_view(material_->name);
}

std::string_view MeshRenderer::mainTextureName() const {
    return material_.empty() ? std::string_view() : material_->mainTextureName();
}

void MeshRenderer::onEnable() {
    if (switchedOff_)
        Trace::record("render", fmt::format("{} on", entity().path()));
    switchedOff_ = false;
}

// A disable with the flag still on, or under an inactive entity, is not the renderer's own, so
// onEnable later stays silent.
void MeshRenderer::onDisable() {
    if (enabled() || !entity().activeInHierarchy())
        return;
    switchedOff_ = true;
    Trace::record("render", fmt::format("{} off", entity().path()));
}

void MeshRenderer::registerType() {
    auto type = Registry::add<MeshRenderer>("MeshRenderer");
    describeRenderer(type);
}

} // namespace engine
