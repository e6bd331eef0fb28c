#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Texture.h"
#include "engine/ui/TextureLibrary.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// How a renderer looks: a small data asset of the content ("Materials/StatusOkay"), read once per run and
// shared by every renderer that names it, so a change to it (another main texture) shows on all of them.
// The view draws renderers in `color` (RGBA, 0..1 each) and `mainTexture` (a picture of the content, shared
// through TextureLibrary; none for a plain colour).
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> mainTexture;

    // Trace: "render material <name> texture <texture name>" ("none" for no texture) when the texture
    // changes; giving it the texture it has is no row.
    void setMainTexture(std::shared_ptr<Texture> texture);
    // The main texture's name, "" for none.
    std::string_view mainTextureName() const;

    static void describe(Fields<Material>& f) {
        f("name", &Material::name)("color", &Material::color)("mainTexture", &Material::mainTexture);
    }
};

} // namespace engine
