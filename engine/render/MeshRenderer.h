#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

#include <string_view>

namespace engine {

// Draws its entity's mesh in its material. The component's enabled flag is whether it draws.
// Trace: "render <path> material <name>" when game code gives it another material, "render <path> off" and
// "render <path> on" when the renderer itself is switched (not when its entity comes or goes).
class MeshRenderer : public Component {
public:
    const DataAsset<Material>& material() const { return material_; }
    void setMaterial(const DataAsset<Material>& material);
    // The material's name, "" for none.
    std::string_view materialName() const;
    // The name of the material's main texture (shared with every renderer of that material), "" for none.
    std::string_view mainTextureName() const;

    // "MeshRenderer": material (a "Materials/..." resource path or null).
    static void registerType();

protected:
    template <class T>
    static ComponentType<T>& describeRenderer(ComponentType<T>& type) {
        return type.field("material", static_cast<DataAsset<Material> T::*>(&MeshRenderer::material_));
    }
    void onEnable() override;
    void onDisable() override;

private:
    DataAsset<Material> material_;
    bool switchedOff_ = false; // the last disable was this renderer's own, not its entity's
};

} // namespace engine
