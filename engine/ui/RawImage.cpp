/*
 * Takes co-ownership of a plain texture pointer through shared_from_this, and registers the
 * texture as a content field.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/TextureLibrary.h"

namespace engine {

void RawImage::setTexture(Texture* texture) {
    texture_ = texture ? texture->shared_from_this() : nullptr;
}

void RawImage::registerType() {
    auto type = Registry::add<RawImage>("RawImage");
    describeGraphic(type).field("texture", &RawImage::texture_);
}

} // namespace engine
