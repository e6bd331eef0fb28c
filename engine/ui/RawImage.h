#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Texture.h"

#include <memory>

namespace engine {

// An element that shows a whole texture as it is, such as a camera's view drawn at run time.
class RawImage : public Graphic {
public:
    Texture* texture() const { return texture_.get(); }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // Keeps the texture alive (textures are always shared; see Texture). nullptr shows nothing.
    void setTexture(Texture* texture);

    static void registerType();

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace engine
